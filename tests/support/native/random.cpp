/*
 * Gives random bytes from a source held for the calling thread, which is libcrypto until a
 * ScopedRandomSource replaces it. A source that fails sets the system error as well.
 */
#include "platform/random.h"

#include <openssl/rand.h>

#include <utility>

#include "platform/system.h"
#include "support/native/random.h"

namespace corvane {
namespace {

constexpr std::uint32_t kNteFail = 0x80090020;

bool FillFromLibcrypto(std::span<std::uint8_t> buffer) {
  return RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) == 1;
}

thread_local test::RandomSource current_source = FillFromLibcrypto;

}  // namespace

test::ScopedRandomSource::ScopedRandomSource(RandomSource source)
    : previous_(std::exchange(current_source, std::move(source))) {}

// Puts back the source that was there before, so scopes may be nested.
test::ScopedRandomSource::~ScopedRandomSource() { current_source = std::move(previous_); }

bool platform::GenerateRandom(std::span<std::uint8_t> buffer) {
  if (current_source(buffer)) return true;
  SetLastSystemError(kNteFail);
  return false;
}

}  // namespace corvane
