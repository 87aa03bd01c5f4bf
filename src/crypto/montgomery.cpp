#include "crypto/montgomery.h"

#include <algorithm>
#include <cstddef>

#include "crypto/cpu_features.h"
#include "crypto/limbs_x86.h"

namespace corvane {
namespace {

// The exponent is taken this many bits at a time.
constexpr std::size_t kWindowBits = 5;
constexpr std::size_t kTableSize = std::size_t{1} << kWindowBits;

// Newton's iteration doubles the bits that are right, and an odd number is its own inverse
// modulo 8.
Limb InverseOfOddLimb(Limb value) {
  Limb inverse = value;
  for (int bits = 3; bits < kLimbBits; bits *= 2) inverse *= 2 - value * inverse;
  return inverse;
}

// Products modulo m without division. With R the first power of 2^64 above m, a number x is held
// as any value below R that is congruent to x R, in as many limbs as m has.
class Montgomery {
 public:
  explicit Montgomery(LimbView modulus)
      : modulus_(modulus),
        size_(modulus.size()),
        factor_(-InverseOfOddLimb(modulus[0])),
        complement_(size_),
        product_(2 * size_) {
    std::ranges::transform(modulus, complement_.begin(), [](Limb limb) { return ~limb; });
    complement_[0] |= 1;
    const CpuFeatures& cpu = UsableCpuFeatures();
    if (cpu.bmi2 && cpu.adx) multiply_add_ = MultiplyAddRowAdx;
  }

  Limbs Enter(LimbView value) const {
    Limbs held = Remainder(ShiftMagnitudeLeft(value, size_ * kLimbBits));
    held.resize(size_);
    return held;
  }

  Limbs Leave(Limbs held) {
    std::fill(std::ranges::copy(held, product_.begin()).out, product_.end(), 0);
    Reduce(held);
    return Remainder(std::move(held));
  }

  void Multiply(Limbs& value, const Limbs& by) {
    Limb* const product = product_.data();
    std::fill_n(product, size_, 0);
    for (std::size_t i = 0; i < size_; ++i) {
      product[i + size_] = multiply_add_(product + i, value.data(), size_, by[i]);
    }
    Reduce(value);
  }

  // Computes the product of each two different limbs only once.
  void Square(Limbs& value) {
    Limb* const product = product_.data();
    std::fill_n(product, size_, 0);
    for (std::size_t i = 0; i < size_; ++i) {
      product[i + size_] =
          multiply_add_(product + 2 * i + 1, value.data() + i + 1, size_ - i - 1, value[i]);
    }
    DoubleAndAddSquares(value);
    Reduce(value);
  }

 private:
  Limbs Remainder(Limbs value) const {
    TrimMagnitude(value);
    return DivideMagnitudes(value, modulus_).remainder;
  }

  void DoubleAndAddSquares(LimbView value) {
    Limb* pair = product_.data();
    Limb carry = 0;
    Limb top_bit = 0;
    for (const Limb limb : value) {
      const Limb low = pair[0] << 1 | top_bit;
      const Limb high = pair[1] << 1 | pair[0] >> (kLimbBits - 1);
      top_bit = pair[1] >> (kLimbBits - 1);
      const DoubleLimb lower = DoubleLimb{limb} * limb + low + carry;
      pair[0] = LowLimb(lower);
      pair[1] = HighLimb(lower) + high;
      carry = pair[1] < high;
      pair += 2;
    }
  }

  // Divides the product by R, after adding the multiple of m that makes this exact.
  void Reduce(Limbs& out) {
    Limb* const low = product_.data();
    Limb* const high = low + size_;
    // Each row clears one limb, which then keeps the row's carry until all are added at once.
    for (std::size_t i = 0; i < size_; ++i) {
      low[i] = multiply_add_(low + i, modulus_.data(), size_, low[i] * factor_);
    }
    const Limb overflow = multiply_add_(high, low, size_, 1);
    // Subtracts m after an overflow, without a branch.
    multiply_add_(high, complement_.data(), size_, overflow);
    std::copy_n(high, size_, out.begin());
  }

  LimbView modulus_;
  std::size_t size_;
  Limb factor_;       // Times m it is -1 modulo 2^64.
  Limbs complement_;  // R - m
  Limbs product_;
  decltype(&MultiplyAddRow) multiply_add_ = MultiplyAddRow;
};

// The powers of a base from 0 to kTableSize - 1.
class PowerTable {
 public:
  PowerTable(Montgomery& montgomery, const Limbs& base) : limbs_(kTableSize * base.size()) {
    Limbs power = montgomery.Enter(Limbs{1});
    for (std::size_t entry = 0; entry < kTableSize; ++entry) {
      if (entry > 0) montgomery.Multiply(power, base);
      for (std::size_t i = 0; i < power.size(); ++i) limbs_[i * kTableSize + entry] = power[i];
    }
  }

  // Reads every entry, so that the cache does not tell which one was wanted.
  void Select(std::size_t wanted, Limbs& out) const {
    Limb masks[kTableSize];
    for (std::size_t entry = 0; entry < kTableSize; ++entry) masks[entry] = -Limb{entry == wanted};
    const Limb* column = limbs_.data();
    for (Limb& limb : out) {
      Limb chosen = 0;
      for (std::size_t entry = 0; entry < kTableSize; ++entry) {
        chosen |= column[entry] & masks[entry];
      }
      limb = chosen;
      column += kTableSize;
    }
  }

 private:
  Limbs limbs_;  // The first limb of every entry, then the second, and so on.
};

std::size_t WindowAt(LimbView exponent, std::size_t window) {
  const std::size_t bit = window * kWindowBits;
  const auto limb = [exponent](std::size_t i) { return i < exponent.size() ? exponent[i] : 0; };
  const DoubleLimb pair =
      DoubleLimb{limb(bit / kLimbBits + 1)} << kLimbBits | limb(bit / kLimbBits);
  return LowLimb(pair >> bit % kLimbBits) % kTableSize;
}

}  // namespace

Limbs BigIntModExpOdd(LimbView base, LimbView exponent, LimbView modulus) {
  Montgomery montgomery(modulus);
  const PowerTable table(montgomery, montgomery.Enter(base));
  Limbs result(modulus.size());
  Limbs power(modulus.size());

  std::size_t window = exponent.size() * kLimbBits / kWindowBits;
  table.Select(WindowAt(exponent, window), result);
  while (window-- > 0) {
    for (std::size_t i = 0; i < kWindowBits; ++i) montgomery.Square(result);
    table.Select(WindowAt(exponent, window), power);
    montgomery.Multiply(result, power);
  }
  return montgomery.Leave(std::move(result));
}

}  // namespace corvane
