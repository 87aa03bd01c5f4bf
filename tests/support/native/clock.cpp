/*
 * Tells wall time and tick time in milliseconds, from the current SimulatedNetwork if there is one
 * and otherwise from the real clock, and adds to both one process-wide offset that AdvanceClock
 * raises.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

#include "support/native/controls.h"
#include "support/native/simulated_network.h"

namespace corvane {
namespace {

std::atomic<std::int64_t> advanced_millis{0};

template <typename Clock>
std::int64_t NowMillis() {
  if (auto* network = test::SimulatedNetwork::Current()) {
    return network->now_millis() + advanced_millis;
  }
  const auto now = std::chrono::floor<std::chrono::milliseconds>(Clock::now());
  return now.time_since_epoch().count() + advanced_millis;
}

}  // namespace

void test::AdvanceClock(std::int64_t millis) { advanced_millis += millis; }

std::int64_t platform::UnixMillis() { return NowMillis<std::chrono::system_clock>(); }

std::int64_t platform::TickMillis() { return NowMillis<std::chrono::steady_clock>(); }

std::int64_t platform::LocalTimeOffset(std::int64_t unix_seconds) {
  const std::time_t instant = unix_seconds;
  std::tm local{};
  // Seconds east of UTC at that instant, daylight saving included, or 0 if it cannot be converted.
  return localtime_r(&instant, &local) != nullptr ? local.tm_gmtoff : 0;
}

}  // namespace corvane
