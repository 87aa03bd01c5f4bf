#include "crypto/big_int.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "core/errors.h"
#include "core/hex.h"
#include "crypto/prime_sieve.h"
#include "crypto/primes.h"
#include "crypto/random_number.h"
#include "support/cpu_paths.h"
#include "support/printers.h"

namespace corvane {
namespace {

TEST(BigInt, WritesTheShortestTwosComplement) {
  const struct {
    std::int64_t value;
    const char* hex;
    int bits;
  } kCases[] = {
      {0, "00", 0},      {127, "7f", 7},
      {128, "0080", 8},  {256, "0100", 9},
      {-1, "ff", 0},     {-128, "80", 7},
      {-129, "ff7f", 8}, {std::numeric_limits<std::int64_t>::min(), "8000000000000000", 63}};
  for (const auto& [value, hex, bits] : kCases) {
    EXPECT_EQ(ToHex(BigInt(value).ToBytes()), hex);
    EXPECT_EQ(BigInt(value).BitLength(), bits) << value;
  }
  EXPECT_EQ(ToHex((BigInt(-3) << 64).ToBytes()), "fd0000000000000000");
  EXPECT_EQ(ToHex((-BigInt::PowerOfTwo(64) - 1).ToBytes()), "feffffffffffffffff");
  EXPECT_EQ(ToHex(BigInt::FromBytes(FromHex("000080")).ToMagnitudeBytes()), "80");
  EXPECT_EQ(BigInt::FromBytes(FromHex("0000")), -BigInt());
}

TEST(BigInt, RoundsAsDocumented) {
  EXPECT_EQ(BigInt(-7) / 2, -3);
  EXPECT_EQ(BigInt(-7) % 2, -1);
  EXPECT_EQ(BigInt(7) / 0, 0);
  EXPECT_EQ(BigInt(7) % 0, 0);
  EXPECT_EQ(BigInt(-5) >> 1, -3);
  EXPECT_EQ(BigInt(-4) >> 1, -2);
  EXPECT_EQ(BigInt(-5) >> 200, -1);
  EXPECT_EQ(BigInt(0x1FFFFFFFF).ModPowerOfTwo(32), 0xFFFFFFFF);

  BigInt out;
  EXPECT_EQ(BigIntPow(-3, 5, out), kOk);
  EXPECT_EQ(out, -243);
  EXPECT_EQ(BigIntPow(3, -1, out), kNegativeExponent);
}

TEST(BigInt, ModularPowersAtTheirEdges) {
  const struct {
    decltype(&BigIntModPow) function;
    std::int64_t base, exponent, modulus;
    int code;
    std::int64_t result;
  } kCases[] = {
      {BigIntModExp, 5, 0, 1, kOk, 1},
      {BigIntModPow, 5, 0, 1, kOk, 0},
      {BigIntModPow, 0, 0, 7, kOk, 1},
      {BigIntModPow, 3, 2, 9, kOk, 0},
      {BigIntModPow, -2, 3, 7, kOk, 6},
      {BigIntModPow, 3, 5, 8, kOk, 3},
      {BigIntModPow, 4, -1, 7, kOk, 2},
      {BigIntModPow, 3, -1, 10, kOk, 7},
      {BigIntModPow, 3, -1, 1, kOk, 0},
      {BigIntModExp, 4, -1, 7, kOk, 4},
      {BigIntModPow, 2, -1, 4, kNotInvertible, 0},
      {BigIntModPow, 2, 1, 0, kModulusNotPositive, 0},
      {BigIntModExp, 2, 0, -5, kModulusNotPositive, 0},
  };
  for (const auto& [function, base, exponent, modulus, code, result] : kCases) {
    SCOPED_TRACE(testing::Message() << base << " ^ " << exponent << " mod " << modulus);
    BigInt out;
    EXPECT_EQ(function(base, exponent, modulus, out), code);
    EXPECT_EQ(out, result);
  }
}

TEST(RandomNumber, KeepsToItsBounds) {
  BigInt value;
  for (const int bits : {1, 8, 9, 64, 65}) {
    ASSERT_EQ(BigIntFromRandomBits(bits, value), kOk);
    EXPECT_EQ(value.BitLength(), bits);
  }
  Limb seen = 0;
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(BigIntRandomInRange(3, 7, value), kOk);
    seen |= Limb{1} << value.Word(0);
  }
  EXPECT_EQ(seen, 0b11111000U);
}

bool IsPrime(const BigInt& n) {
  bool prime = false;
  EXPECT_EQ(BigIntIsProbablePrime(n, 5, prime), kOk);
  return prime;
}

TEST(Primes, AreToldFromComposites) {
  for (const int n : {-3, 0, 1, 2, 4, 9}) EXPECT_FALSE(IsPrime(n)) << n;
  test::OnBothCpuPaths([] {
    for (const int bits : {2, 127, 521, 1279}) EXPECT_TRUE(IsPrime(BigInt::PowerOfTwo(bits) - 1));
    EXPECT_FALSE(IsPrime(BigInt::PowerOfTwo(1277) - 1));
  });
}

TEST(Primes, FirstOfAResidueClass) {
  const std::pair<PrimeRange, std::optional<BigInt>> kCases[] = {
      {{14, 100, 1, 3}, 19},
      {{0, 100}, 3},
      {{90, 96}, std::nullopt},
      {{90, 97}, 97},
      {{10, 100, 2, 4}, std::nullopt},
      // 1729 deceives Fermat's test, and 3 divides the step: the sieve has to go on to 7.
      {{1725, 1800, 1, 6}, 1741},
  };
  for (const auto& [range, expected] : kCases) {
    std::optional<BigInt> prime;
    EXPECT_EQ(FirstPrime(range, prime), kOk);
    EXPECT_EQ(prime, expected) << range.min.Word(0);
  }
}

TEST(Primes, SieveGoesOnThroughSeveralBlocks) {
  PrimeSieve sieve(3, 200000, 2);
  int count = 0;
  while (sieve.NextCandidate()) ++count;
  EXPECT_EQ(count, 17983);
}

TEST(Primes, RandomSearchEnds) {
  std::optional<BigInt> prime;
  EXPECT_EQ(GenerateRandomPrime({114, 126}, prime), kOk);
  EXPECT_FALSE(prime);
  EXPECT_EQ(GenerateRandomPrime({113, 116}, prime), kOk);
  EXPECT_EQ(prime, BigInt(113));
}

}  // namespace
}  // namespace corvane
