#pragma once

#include <cstdint>
#include <span>

namespace corvane::platform {

// Fills the buffer from the system's cryptographic generator. Any thread may call it, and only the
// first call is slow. After a failure, LastSystemError tells why and the next call tries afresh.
[[nodiscard]] bool GenerateRandom(std::span<std::uint8_t> buffer);

}  // namespace corvane::platform
