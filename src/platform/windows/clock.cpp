/*
 * Gives the wall clock, which can be set back, a tick count since the system's start, which
 * cannot, and the offset of local time.
 */
#include "platform/clock.h"

#include <windows.h>

#include "platform/windows/file_time.h"

namespace corvane::platform {

std::int64_t UnixMillis() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return ToUnixMillis(now);
}

std::int64_t TickMillis() { return static_cast<std::int64_t>(GetTickCount64()); }

// In seconds, positive east of Greenwich: 3600 where local time is an hour ahead. Failure also
// gives 0.
std::int64_t LocalTimeOffset(std::int64_t unix_seconds) {
  const FILETIME instant = ToFileTime(unix_seconds * 1000);
  SYSTEMTIME utc;
  SYSTEMTIME local;
  FILETIME shifted;
  if (!FileTimeToSystemTime(&instant, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
      !SystemTimeToFileTime(&local, &shifted)) {
    return 0;
  }
  return (ToUnixMillis(shifted) - ToUnixMillis(instant)) / 1000;
}

}  // namespace corvane::platform
