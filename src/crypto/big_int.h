#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/limbs.h"

namespace corvane {

// A signed integer of any size. Its memory is wiped while ZeroMemory is on.
class BigInt {
 public:
  BigInt() = default;
  BigInt(std::int64_t value);
  explicit BigInt(Limbs magnitude, int sign = 1);

  // From an unsigned big-endian number, which may be empty or begin with zeros.
  static BigInt FromBytes(ByteView magnitude);
  static BigInt PowerOfTwo(int exponent) { return BigInt(1) << exponent; }

  // The shortest big-endian two's complement. For any value but zero, which gives one zero byte,
  // this is the body of an SSH mpint.
  Str ToBytes() const;
  // The absolute value, big-endian and without leading zeros; empty for zero.
  Str ToMagnitudeBytes() const;
  // The low bytes of the two's complement, big-endian, as many as `out` holds.
  void WriteBytes(MutableBytes out) const;

  // -1, 0 or 1.
  int sign() const { return magnitude_.empty() ? 0 : sign_; }
  LimbView magnitude() const { return magnitude_; }
  bool IsZero() const { return magnitude_.empty(); }
  bool IsOdd() const { return TestBit(0); }

  // These three see the two's complement. The length is without the sign bit.
  int BitLength() const;
  bool TestBit(int index) const;
  Limb Word(std::size_t index) const;

  // -1 for zero.
  int LowestSetBit() const;

  BigInt Abs() const { return BigInt(magnitude_); }
  // The low bits of a value that is not negative.
  BigInt ModPowerOfTwo(int bits) const { return *this - (*this >> bits << bits); }

  BigInt operator-() const { return BigInt(magnitude_, -sign_); }
  friend BigInt operator+(const BigInt& a, const BigInt& b);
  friend BigInt operator-(const BigInt& a, const BigInt& b) { return a + -b; }
  friend BigInt operator*(const BigInt& a, const BigInt& b);

  // As for built-in integers, the quotient is cut toward zero and the remainder has the sign of
  // the dividend. Both are zero when the divisor is.
  friend BigInt operator/(const BigInt& a, const BigInt& b);
  friend BigInt operator%(const BigInt& a, const BigInt& b);

  // A negative count shifts the other way. Shifting right rounds toward minus infinity.
  BigInt operator<<(int bits) const;
  BigInt operator>>(int bits) const { return *this << -bits; }

  friend std::strong_ordering operator<=>(const BigInt& a, const BigInt& b);
  friend bool operator==(const BigInt& a, const BigInt& b) { return std::is_eq(a <=> b); }

 private:
  Limbs magnitude_;  // Without zeros at its top.
  int sign_ = 1;     // 1 or -1; of no meaning for zero.
};

// In all of these `out` may be one of the operands, and keeps its value on failure.

// Fails with kNegativeExponent.
[[nodiscard]] int BigIntPow(const BigInt& base, int exponent, BigInt& out);

// The rest fail with kModulusNotPositive, and give a result from 0 to `modulus` - 1.

[[nodiscard]] int BigIntMod(const BigInt& value, const BigInt& modulus, BigInt& out);

// Fails with kNotInvertible when the two have a common divisor.
[[nodiscard]] int BigIntModInverse(const BigInt& value, const BigInt& modulus, BigInt& out);

// A negative exponent gives the inverse of the power, or kNotInvertible. With an odd modulus the
// exponent may be a secret: its bits steer neither a branch nor an address.
[[nodiscard]] int BigIntModPow(const BigInt& base, const BigInt& exponent, const BigInt& modulus,
                               BigInt& out);

// The same, but the exponent's sign is ignored, and exponent 0 gives 1 even modulo 1.
[[nodiscard]] int BigIntModExp(const BigInt& base, const BigInt& exponent, const BigInt& modulus,
                               BigInt& out);

}  // namespace corvane
