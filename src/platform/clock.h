#pragma once

#include <cstdint>

namespace corvane::platform {

// Windows counts time from 1601, this much before 1970.
inline constexpr std::int64_t kMillisFrom1601To1970 = 11'644'473'600'000;

// The time of day, in milliseconds since 1970-01-01 UTC.
std::int64_t UnixMillis();

// Milliseconds on a clock that nobody sets: for deadlines and rates.
std::int64_t TickMillis();

// How many seconds local time was, or will be, ahead of UTC at that instant.
std::int64_t LocalTimeOffset(std::int64_t unix_seconds);

}  // namespace corvane::platform
