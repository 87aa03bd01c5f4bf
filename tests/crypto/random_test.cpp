/*
 * Checks that SystemRandomFill gives different bytes to threads that run at once and, off Windows,
 * that it reports a source that fails.
 */
#include "crypto/random.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "platform/system.h"

#ifndef _WIN32
#include "support/native/random.h"
#endif

namespace corvane {
namespace {

using Cookie = std::array<std::uint8_t, 16>;

TEST(Random, GivesEachThreadOtherBytes) {
  std::array<Cookie, 8> cookies{};
  {
    std::vector<std::jthread> threads;
    for (Cookie& cookie : cookies) {
      threads.emplace_back([&cookie] { EXPECT_EQ(SystemRandomFill(cookie), kOk); });
    }
  }
  // The jthreads joined when the inner block ended; two equal cookies would make the set smaller
  // than 8.
  EXPECT_EQ(std::set(cookies.begin(), cookies.end()).size(), cookies.size());
}

#ifndef _WIN32
TEST(Random, ReportsAGeneratorThatFails) {
  const test::ScopedRandomSource source(test::NoRandomBytes);
  Cookie cookie;
  // Cleared so that a nonzero value afterwards comes from the failed fill.
  platform::SetLastSystemError(0);
  EXPECT_EQ(SystemRandomFill(cookie), kRandomFailed);
  EXPECT_NE(platform::LastSystemError(), 0U);
  // An empty request succeeds even while the source fails.
  EXPECT_EQ(SystemRandomFill({}), kOk);
}
#endif

}  // namespace
}  // namespace corvane
