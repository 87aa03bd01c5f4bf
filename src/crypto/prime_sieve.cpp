#include "crypto/prime_sieve.h"

#include <algorithm>
#include <bitset>
#include <utility>

namespace corvane {
namespace {

constexpr std::uint32_t kSmallPrimeLimit = 32720;
constexpr std::int64_t kMaxBlockSize = 32768;

std::vector<std::uint32_t> SmallOddPrimes() {
  std::vector<std::uint32_t> primes;
  std::bitset<kSmallPrimeLimit> composite;
  for (std::uint32_t n = 3; n < kSmallPrimeLimit; n += 2) {
    if (composite[n]) continue;
    primes.push_back(n);
    for (std::uint32_t multiple = n * n; multiple < kSmallPrimeLimit; multiple += n) {
      composite[multiple] = true;
    }
  }
  return primes;
}

std::uint32_t SmallResidue(const BigInt& value, std::uint32_t prime) {
  return static_cast<std::uint32_t>((value % prime).Word(0));
}

// By Fermat's little theorem; 0 for 0.
std::uint32_t SmallInverse(std::uint32_t value, std::uint32_t prime) {
  std::uint32_t inverse = 1;
  for (std::uint32_t exponent = prime - 2; exponent != 0; exponent /= 2) {
    if (exponent % 2 != 0) inverse = inverse * value % prime;
    value = value * value % prime;
  }
  return inverse;
}

}  // namespace

PrimeSieve::PrimeSieve(BigInt first, BigInt last, BigInt step)
    : first_(std::move(first)), last_(std::move(last)), step_(std::move(step)) {}

std::optional<BigInt> PrimeSieve::NextCandidate() {
  while (true) {
    while (next_ < composite_.size()) {
      const std::size_t index = next_++;
      if (!composite_[index]) return ValueAt(index);
    }
    if (ValueAt(next_) > last_) return std::nullopt;
    first_ = ValueAt(std::exchange(next_, 0));
    SieveBlock();
  }
}

BigInt PrimeSieve::ValueAt(std::size_t index) const {
  return first_ + step_ * static_cast<std::int64_t>(index);
}

void PrimeSieve::SieveBlock() {
  composite_.assign(std::min<BigInt>((last_ - first_) / step_ + 1, kMaxBlockSize).Word(0), false);
  for (const std::uint32_t prime : SmallOddPrimes()) MarkMultiplesOf(prime);
}

void PrimeSieve::MarkMultiplesOf(std::uint32_t prime) {
  const std::uint32_t inverse = SmallInverse(SmallResidue(step_, prime), prime);
  if (inverse == 0) return;
  std::size_t index = (prime - SmallResidue(first_, prime)) * inverse % prime;
  if (index < composite_.size() && ValueAt(index) == prime) index += prime;
  for (; index < composite_.size(); index += prime) composite_[index] = true;
}

}  // namespace corvane
