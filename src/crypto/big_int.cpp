#include "crypto/big_int.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "core/errors.h"
#include "crypto/montgomery.h"

namespace corvane {
namespace {

// The remainder from 0 to `modulus` - 1.
BigInt Residue(const BigInt& value, const BigInt& modulus) {
  const BigInt remainder = value % modulus;
  return remainder.sign() < 0 ? remainder + modulus : remainder;
}

// Square and multiply, passing every product through `reduce`.
template <typename Reduce>
BigInt Power(const BigInt& base, const BigInt& exponent, Reduce reduce) {
  BigInt result = reduce(1);
  for (int bit = exponent.BitLength() - 1; bit >= 0; --bit) {
    result = reduce(result * result);
    if (exponent.TestBit(bit)) result = reduce(result * base);
  }
  return result;
}

// Ignores the exponent's sign.
BigInt ModularPower(const BigInt& base, const BigInt& exponent, const BigInt& modulus) {
  const BigInt reduced = Residue(base, modulus);
  if (modulus.IsOdd()) {
    return BigInt(BigIntModExpOdd(reduced.magnitude(), exponent.magnitude(), modulus.magnitude()));
  }
  return Power(reduced, exponent.Abs(), [&](const BigInt& value) { return value % modulus; });
}

}  // namespace

BigInt::BigInt(std::int64_t value)
    : BigInt(Limbs{value < 0 ? -static_cast<Limb>(value) : static_cast<Limb>(value)},
             value < 0 ? -1 : 1) {}

BigInt::BigInt(Limbs magnitude, int sign) : magnitude_(std::move(magnitude)), sign_(sign) {
  TrimMagnitude(magnitude_);
}

BigInt BigInt::FromBytes(ByteView magnitude) {
  Limbs limbs((magnitude.size() + sizeof(Limb) - 1) / sizeof(Limb));
  for (std::size_t i = 0; i < magnitude.size(); ++i) {
    limbs[i / sizeof(Limb)] |= Limb{magnitude[magnitude.size() - 1 - i]} << 8 * (i % sizeof(Limb));
  }
  return BigInt(std::move(limbs));
}

Str BigInt::ToBytes() const {
  Str bytes;
  WriteBytes(bytes.Extend(BitLength() / 8 + 1));
  return bytes;
}

Str BigInt::ToMagnitudeBytes() const {
  const BigInt absolute = Abs();
  Str bytes;
  absolute.WriteBytes(bytes.Extend((absolute.BitLength() + 7) / 8));
  return bytes;
}

void BigInt::WriteBytes(MutableBytes out) const {
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[out.size() - 1 - i] =
        static_cast<std::uint8_t>(Word(i / sizeof(Limb)) >> 8 * (i % sizeof(Limb)));
  }
}

int BigInt::BitLength() const {
  if (IsZero()) return 0;
  const int length =
      static_cast<int>(magnitude_.size()) * kLimbBits - std::countl_zero(magnitude_.back());
  return sign_ < 0 && LowestSetBit() == length - 1 ? length - 1 : length;
}

bool BigInt::TestBit(int index) const {
  return index >= 0 && (Word(index / kLimbBits) >> index % kLimbBits & 1) != 0;
}

Limb BigInt::Word(std::size_t index) const {
  const Limb limb = index < magnitude_.size() ? magnitude_[index] : 0;
  if (sign() >= 0) return limb;
  // Negating is inverting and adding one, and that one ends in the lowest limb that is not zero.
  return std::cmp_less_equal(index, LowestSetBit() / kLimbBits) ? -limb : ~limb;
}

int BigInt::LowestSetBit() const {
  const auto limb = std::ranges::find_if(magnitude_, [](Limb value) { return value != 0; });
  if (limb == magnitude_.end()) return -1;
  return static_cast<int>(limb - magnitude_.begin()) * kLimbBits + std::countr_zero(*limb);
}

BigInt operator+(const BigInt& a, const BigInt& b) {
  if (a.sign_ == b.sign_) return BigInt(AddMagnitudes(a.magnitude_, b.magnitude_), a.sign_);
  if (std::is_lt(CompareMagnitudes(a.magnitude_, b.magnitude_))) return b + a;
  return BigInt(SubtractMagnitudes(a.magnitude_, b.magnitude_), a.sign_);
}

BigInt operator*(const BigInt& a, const BigInt& b) {
  return BigInt(MultiplyMagnitudes(a.magnitude_, b.magnitude_), a.sign_ * b.sign_);
}

BigInt operator/(const BigInt& a, const BigInt& b) {
  return BigInt(DivideMagnitudes(a.magnitude_, b.magnitude_).quotient, a.sign_ * b.sign_);
}

BigInt operator%(const BigInt& a, const BigInt& b) {
  return BigInt(DivideMagnitudes(a.magnitude_, b.magnitude_).remainder, a.sign_);
}

BigInt BigInt::operator<<(int bits) const {
  if (bits >= 0) return BigInt(ShiftMagnitudeLeft(magnitude_, bits), sign_);
  const BigInt cut(ShiftMagnitudeRight(magnitude_, -bits), sign_);
  return sign() < 0 && LowestSetBit() < -bits ? cut - 1 : cut;
}

std::strong_ordering operator<=>(const BigInt& a, const BigInt& b) {
  if (a.sign() != b.sign()) return a.sign() <=> b.sign();
  return a.sign() < 0 ? CompareMagnitudes(b.magnitude_, a.magnitude_)
                      : CompareMagnitudes(a.magnitude_, b.magnitude_);
}

int BigIntPow(const BigInt& base, int exponent, BigInt& out) {
  if (exponent < 0) return kNegativeExponent;
  out = Power(base, exponent, [](BigInt value) { return value; });
  return kOk;
}

int BigIntMod(const BigInt& value, const BigInt& modulus, BigInt& out) {
  if (modulus.sign() <= 0) return kModulusNotPositive;
  out = Residue(value, modulus);
  return kOk;
}

// Euclid's algorithm, in which each remainder is congruent to its cofactor times the value.
int BigIntModInverse(const BigInt& value, const BigInt& modulus, BigInt& out) {
  BigInt next;
  RETURN_IF_ERROR(BigIntMod(value, modulus, next));
  BigInt next_cofactor = 1;
  BigInt remainder = modulus;
  BigInt cofactor = 0;
  while (!next.IsZero()) {
    const BigInt quotient = remainder / next;
    remainder = std::exchange(next, remainder - quotient * next);
    cofactor = std::exchange(next_cofactor, cofactor - quotient * next_cofactor);
  }
  if (remainder != 1) return kNotInvertible;
  return BigIntMod(cofactor, modulus, out);
}

int BigIntModPow(const BigInt& base, const BigInt& exponent, const BigInt& modulus, BigInt& out) {
  if (modulus.sign() <= 0) return kModulusNotPositive;
  BigInt power = ModularPower(base, exponent, modulus);
  if (exponent.sign() < 0) return BigIntModInverse(power, modulus, out);
  out = std::move(power);
  return kOk;
}

int BigIntModExp(const BigInt& base, const BigInt& exponent, const BigInt& modulus, BigInt& out) {
  if (modulus.sign() <= 0) return kModulusNotPositive;
  out = exponent.IsZero() ? 1 : ModularPower(base, exponent, modulus);
  return kOk;
}

}  // namespace corvane
