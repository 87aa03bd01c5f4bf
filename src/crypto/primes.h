// Probable primes, for generating keys. All of these fail with kRandomFailed.

#pragma once

#include <optional>

#include "crypto/big_int.h"

namespace corvane {

// Fermat's test with at most `rounds` random bases. It suits numbers that were drawn at random,
// not ones that an opponent chose. No even number passes, not even 2.
[[nodiscard]] int BigIntIsProbablePrime(const BigInt& n, int rounds, bool& prime);

// The numbers from `min` to `max` that are congruent to `residue`. A search among them fails with
// kModulusNotPositive, and gives nothing when none of them is an odd prime.
struct PrimeRange {
  BigInt min;
  BigInt max;
  BigInt residue = 0;
  BigInt modulus = 1;
};

[[nodiscard]] int FirstPrime(const PrimeRange& range, std::optional<BigInt>& prime);
[[nodiscard]] int GenerateRandomPrime(const PrimeRange& range, std::optional<BigInt>& prime);

}  // namespace corvane
