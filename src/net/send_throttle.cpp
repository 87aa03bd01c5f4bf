#include "net/send_throttle.h"

#include <algorithm>
#include <cmath>

#include "core/date_time.h"

namespace corvane {
namespace {

constexpr std::int64_t kPauseMillis = 60'000;
// How far sending may run ahead, so that a window's first bytes need not wait.
constexpr std::int64_t kLeadMillis = 100;

}  // namespace

std::size_t SendThrottle::Allowance(std::size_t wanted, std::int64_t now) {
  if (!enabled()) return wanted;
  if (bytes_sent_ == 0 || now - last_send_ > kPauseMillis) {
    window_start_ = last_send_ = now;
    bytes_sent_ = 0;
  }
  const double seconds = static_cast<double>(now - window_start_ + kLeadMillis) / kMillisPerSecond;
  const double due = std::ceil(seconds * static_cast<double>(max_rate_));
  return static_cast<std::size_t>(
      std::clamp(due - static_cast<double>(bytes_sent_), 0.0, static_cast<double>(wanted)));
}

void SendThrottle::CountSent(std::size_t count, std::int64_t now) {
  bytes_sent_ = enabled() ? bytes_sent_ + static_cast<std::int64_t>(count) : 0;
  last_send_ = now;
}

}  // namespace corvane
