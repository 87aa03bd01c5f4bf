#pragma once

#include <cstdint>

namespace corvane {

// When a lost connection is tried again, and when trying ends. Times are platform::TickMillis.
class ReconnectSchedule {
 public:
  // The AutoReconnect setting is one of these, or off below them.
  static constexpr std::int32_t kAfterLoss = 1;
  static constexpr std::int32_t kAfterLossOrFailedLogon = 2;

  std::int32_t mode = 0;
  std::int32_t max_attempts = 0;  // No limit when 0.
  std::int32_t interval_seconds = 5;

  // Begins a new series of attempts.
  void Arm();
  void Disarm() { armed_ = false; }

  bool IsDue(std::int64_t now) const;

  // The number of the attempt that is due, from 1, and how many may follow it; -1 for no limit.
  std::int32_t attempt() const { return failures_ + 1; }
  std::int32_t remaining() const { return max_attempts == 0 ? -1 : max_attempts - attempt(); }

  // Takes an attempt's result. An interruption ends the series, and so does the last failure that
  // is allowed, for which alone this returns true.
  bool RecordAttempt(int code, std::int64_t now);

 private:
  bool armed_ = false;
  std::int32_t failures_ = 0;
  std::int64_t next_attempt_ = 0;
};

}  // namespace corvane
