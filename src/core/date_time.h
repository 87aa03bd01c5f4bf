#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "core/str.h"

namespace corvane {

inline constexpr std::int64_t kMillisPerSecond = 1000;

struct DateTime {
  int year = 0;
  int month = 0;  // From 1.
  int day = 0;    // From 1.
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The time of day, in milliseconds since 1601-01-01 UTC. It can jump: for intervals there is
// platform::TickMillis.
std::int64_t TimeNowMillis();

// Seconds since 1970-01-01 UTC; 0 when the clock stands before that.
std::uint32_t TimeNowUnixSeconds();

// Instants outside the years 1601 to 9999 count as the nearer end.
DateTime UtcDateTime(std::int64_t unix_seconds);
DateTime LocalDateTime(std::int64_t unix_seconds);

// LocalDateTime for many instants. Asking the system about its time zone is slow, so this asks
// about each day only once, and does not notice when the zone is changed meanwhile.
class LocalCalendar {
 public:
  DateTime At(std::int64_t unix_seconds);

 private:
  std::int64_t OffsetAtStartOf(std::int64_t day);

  std::unordered_map<std::int64_t, std::int64_t> offsets_;  // By the number of the day in UTC.
};

// Replaces the runs yy yyyy M MM MMM d dd h hh H HH m mm s ss tt, and copies the rest.
Str TimeFormatPattern(std::string_view pattern, const DateTime& time);

// "2024-03-07 09:05:02", in local time.
Str TimeFormatUnixLocal(std::int64_t unix_seconds);

}  // namespace corvane
