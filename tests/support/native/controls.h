// What a native test can do to the stand-in for Windows.

#pragma once

#include <cstdint>

namespace corvane::test {

// Moves both clocks on, for the rest of the process.
void AdvanceClock(std::int64_t millis);

}  // namespace corvane::test
