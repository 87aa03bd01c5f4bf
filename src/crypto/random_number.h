// Random big integers from the system's generator. All of these fail with kRandomFailed.

#pragma once

#include "crypto/big_int.h"

namespace corvane {

// A number of exactly that many bits, which have to be at least one.
[[nodiscard]] int BigIntFromRandomBits(int bits, BigInt& out);

// A number from `min` to `max`, each as likely as any other. `min` must not be above `max`.
[[nodiscard]] int BigIntRandomInRange(const BigInt& min, const BigInt& max, BigInt& out);

}  // namespace corvane
