#include "crypto/primes.h"

#include <algorithm>
#include <utility>

#include "core/errors.h"
#include "crypto/prime_sieve.h"
#include "crypto/random_number.h"

namespace corvane {
namespace {

constexpr int kSearchRounds = 5;

// When a random search asks whether there is anything to find.
constexpr int kDoubtfulAttempt = 16;

// The longer a number is, the fewer bases are likely to lie about it.
int UsefulRounds(int bits) {
  struct Row {
    int below_bits;
    int rounds;
  };
  constexpr Row kRows[] = {{100, 100}, {256, 43}, {512, 30}, {768, 16}, {1024, 8}};
  constexpr int kFewest = 4;
  for (const Row& row : kRows) {
    if (bits < row.below_bits) return row.rounds;
  }
  return kFewest;
}

}  // namespace

int BigIntIsProbablePrime(const BigInt& n, int rounds, bool& prime) {
  prime = false;
  if (n <= 1 || !n.IsOdd()) return kOk;
  for (int left = std::min(rounds, UsefulRounds(n.BitLength())); left > 0; --left) {
    BigInt power;
    RETURN_IF_ERROR(BigIntFromRandomBits(n.BitLength() - 1, power));
    RETURN_IF_ERROR(BigIntModPow(power, n - 1, n, power));
    if (power != 1) return kOk;
  }
  prime = true;
  return kOk;
}

int FirstPrime(const PrimeRange& range, std::optional<BigInt>& prime) {
  prime.reset();
  const BigInt min = std::max<BigInt>(range.min, 1);
  BigInt distance;
  RETURN_IF_ERROR(BigIntMod(range.residue - min, range.modulus, distance));
  BigInt first = min + distance;
  BigInt step = range.modulus;
  // With an odd step every other candidate would be even.
  if (step.IsOdd()) {
    if (!first.IsOdd()) first = first + step;
    step = step << 1;
  }

  PrimeSieve sieve(first, range.max, step);
  while (std::optional<BigInt> candidate = sieve.NextCandidate()) {
    bool is_prime = false;
    RETURN_IF_ERROR(BigIntIsProbablePrime(*candidate, kSearchRounds, is_prime));
    if (!is_prime) continue;
    prime = std::move(candidate);
    break;
  }
  return kOk;
}

int GenerateRandomPrime(const PrimeRange& range, std::optional<BigInt>& prime) {
  prime.reset();
  if (range.min > range.max) return kOk;
  for (int attempt = 1;; ++attempt) {
    if (attempt == kDoubtfulAttempt) {
      RETURN_IF_ERROR(FirstPrime(range, prime));
      if (!prime) return kOk;
    }
    // A short stretch, so that a prime after a long gap is not much likelier than any other.
    PrimeRange stretch = range;
    RETURN_IF_ERROR(BigIntRandomInRange(range.min, range.max, stretch.min));
    stretch.max = std::min(stretch.min + range.modulus * range.max.BitLength(), range.max);
    RETURN_IF_ERROR(FirstPrime(stretch, prime));
    if (prime) return kOk;
  }
}

}  // namespace corvane
