#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane {

// Holds sending to MaxTransferRate, as an average since the last pause of a minute. Times are tick
// counts in milliseconds.
class SendThrottle {
 public:
  // In bytes per second; below 1 there is no limit.
  std::int64_t& max_rate() { return max_rate_; }
  bool enabled() const { return max_rate_ > 0; }

  // How many of `wanted` bytes may be sent now.
  std::size_t Allowance(std::size_t wanted, std::int64_t now);
  void CountSent(std::size_t count, std::int64_t now);

 private:
  std::int64_t max_rate_ = 0;
  std::int64_t window_start_ = 0;
  std::int64_t last_send_ = 0;
  std::int64_t bytes_sent_ = 0;
};

}  // namespace corvane
