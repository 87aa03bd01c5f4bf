/*
 * Decides when to reconnect from the failures in a row and the time of the last attempt.
 */
#include "ssh/reconnect_schedule.h"

#include "core/date_time.h"
#include "core/errors.h"

namespace corvane {

void ReconnectSchedule::Arm() {
  armed_ = true;
  failures_ = 0;
}

bool ReconnectSchedule::IsDue(std::int64_t now) const {
  if (mode < kAfterLoss || !armed_) return false;
  return (max_attempts == 0 || failures_ < max_attempts) && now >= next_attempt_;
}

bool ReconnectSchedule::RecordAttempt(int code, std::int64_t now) {
  next_attempt_ = now + interval_seconds * kMillisPerSecond;
  failures_ = code == kOk ? 0 : failures_ + 1;
  if (code == kInterrupted) Disarm();

  // With max_attempts at 3, the third failure in a row ends the series; an interruption has
  // already disarmed it.
  const bool was_last = armed_ && max_attempts > 0 && failures_ >= max_attempts;
  if (was_last) Disarm();
  return was_last;
}

}  // namespace corvane
