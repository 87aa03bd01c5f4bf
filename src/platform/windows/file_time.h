#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/clock.h"

namespace corvane::platform {

inline constexpr std::int64_t kFileTimeTicksPerMilli = 10'000;

inline std::int64_t ToUnixMillis(const FILETIME& time) {
  const std::uint64_t ticks = std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
  return static_cast<std::int64_t>(ticks / kFileTimeTicksPerMilli) - kMillisFrom1601To1970;
}

inline FILETIME ToFileTime(std::int64_t unix_millis) {
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(unix_millis) + kMillisFrom1601To1970) * kFileTimeTicksPerMilli;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace corvane::platform
