#pragma once

#include "core/bytes.h"

namespace corvane {

// Fills the buffer from the operating system's cryptographic generator, which is the only source
// of random bytes: for padding, cookies, nonces and keys alike. All threads share one context that
// stays open, so callers keep no handle and a call is cheap.
//
// Returns kRandomFailed when the generator cannot be used; the thread's last error tells why.
[[nodiscard]] int SystemRandomFill(MutableBytes buffer);

}  // namespace corvane
