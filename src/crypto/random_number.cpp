#include "crypto/random_number.h"

#include "core/errors.h"
#include "core/str.h"
#include "crypto/random.h"

namespace corvane {
namespace {

int RandomBelowPowerOfTwo(int bits, BigInt& out) {
  Str bytes;
  RETURN_IF_ERROR(SystemRandomFill(bytes.Extend((bits + 7) / 8)));
  out = BigInt::FromBytes(bytes).ModPowerOfTwo(bits);
  return kOk;
}

}  // namespace

int BigIntFromRandomBits(int bits, BigInt& out) {
  RETURN_IF_ERROR(RandomBelowPowerOfTwo(bits - 1, out));
  out = out + BigInt::PowerOfTwo(bits - 1);
  return kOk;
}

int BigIntRandomInRange(const BigInt& min, const BigInt& max, BigInt& out) {
  const BigInt range = max - min;
  BigInt offset;
  do {
    RETURN_IF_ERROR(RandomBelowPowerOfTwo(range.BitLength(), offset));
  } while (offset > range);
  out = min + offset;
  return kOk;
}

}  // namespace corvane
