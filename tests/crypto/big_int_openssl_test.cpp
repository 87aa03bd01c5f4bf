// The big integers beside OpenSSL's.

#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <iterator>
#include <memory>
#include <random>

#include "core/errors.h"
#include "core/hex.h"
#include "core/str_cat.h"
#include "crypto/big_int.h"
#include "support/cpu_paths.h"
#include "support/printers.h"

namespace corvane {
namespace {

using Bignum = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

Bignum ToBignum(const BigInt& value) {
  const LimbView limbs = value.magnitude();
  Bignum number(BN_lebin2bn(reinterpret_cast<const unsigned char*>(limbs.data()),
                            static_cast<int>(limbs.size_bytes()), nullptr),
                BN_free);
  BN_set_negative(number.get(), value.sign() < 0);
  return number;
}

Str Show(const BigInt& value) {
  return StrCat(value.sign() < 0 ? "-" : "", ToHex(value.ToMagnitudeBytes()));
}

class BigIntBesideOpenSsl : public testing::Test {
 protected:
  // Most limbs are of the kind at which carries run far and the division's guesses go wrong.
  BigInt Magnitude(std::size_t size) {
    constexpr Limb kHalf = Limb{1} << 63;
    constexpr Limb kEdges[] = {0, 1, kHalf - 1, kHalf, ~Limb{1}, ~Limb{0}, ~Limb{0}};
    Limbs limbs(size);
    for (Limb& limb : limbs) {
      limb = random_() % 4 ? kEdges[random_() % std::size(kEdges)] : random_();
    }
    return BigInt(limbs);
  }

  BigInt Signed() { return Magnitude(random_() % 7) * (random_() % 2 ? 1 : -1); }

  // What OpenSSL's last call left in `out_`.
  Str Theirs() const {
    Str bytes;
    BN_bn2bin(out_, bytes.Extend(BN_num_bytes(out_)).data());
    return StrCat(BN_is_negative(out_) ? "-" : "", ToHex(bytes));
  }

  void ExpectSamePower(const BigInt& base, const BigInt& exponent, const BigInt& modulus) {
    BN_mod_exp(out_, ToBignum(base).get(), ToBignum(exponent).get(), ToBignum(modulus).get(),
               context_.get());
    test::OnBothCpuPaths([&] {
      BigInt power;
      EXPECT_EQ(BigIntModPow(base, exponent, modulus, power), kOk);
      EXPECT_EQ(Show(power), Theirs()) << Show(modulus).view();
    });
  }

  std::mt19937_64 random_;
  const std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> context_{BN_CTX_new(), BN_CTX_free};
  const Bignum result_ = ToBignum(0);
  BIGNUM* const out_ = result_.get();
};

TEST_F(BigIntBesideOpenSsl, Arithmetic) {
  for (int i = 0; i < 10000 && !HasFailure(); ++i) {
    const BigInt a = Signed();
    const BigInt b = Signed();
    SCOPED_TRACE(StrCat(Show(a), " and ", Show(b)).view());
    const Bignum x = ToBignum(a);
    const Bignum y = ToBignum(b);
    const int bits = i % 200;

    EXPECT_EQ(a <=> b, BN_cmp(x.get(), y.get()) <=> 0);
    BN_add(out_, x.get(), y.get());
    EXPECT_EQ(Show(a + b), Theirs());
    BN_sub(out_, x.get(), y.get());
    EXPECT_EQ(Show(a - b), Theirs());
    BN_mul(out_, x.get(), y.get(), context_.get());
    EXPECT_EQ(Show(a * b), Theirs());
    BN_lshift(out_, x.get(), bits);
    EXPECT_EQ(Show(a << bits), Theirs());
    BN_rshift(out_, ToBignum(a.Abs()).get(), bits);
    EXPECT_EQ(Show(a.Abs() >> bits), Theirs());
    if (b.IsZero()) continue;
    BN_div(out_, nullptr, x.get(), y.get(), context_.get());
    EXPECT_EQ(Show(a / b), Theirs());
    BN_div(nullptr, out_, x.get(), y.get(), context_.get());
    EXPECT_EQ(Show(a % b), Theirs());
  }
}

TEST_F(BigIntBesideOpenSsl, Inverses) {
  for (int i = 0; i < 300; ++i) {
    const BigInt value = Signed();
    const BigInt modulus = Signed().Abs() + 2;
    const bool exists =
        BN_mod_inverse(out_, ToBignum(value).get(), ToBignum(modulus).get(), context_.get());
    BigInt inverse;
    ASSERT_EQ(BigIntModInverse(value, modulus, inverse), exists ? kOk : kNotInvertible);
    if (!exists) continue;
    ASSERT_EQ(Show(inverse), Theirs());
  }
}

TEST_F(BigIntBesideOpenSsl, PowersForEveryLengthOfModulus) {
  for (std::size_t size = 1; size <= 34; ++size) {
    for (int i = 0; i < 4; ++i) {
      ExpectSamePower(Magnitude(size + i % 2), Magnitude(1 + i), Magnitude(size) + 2);
    }
    const BigInt all_ones = BigInt::PowerOfTwo(static_cast<int>(size) * kLimbBits) - 1;
    ExpectSamePower(all_ones - 1, Magnitude(5), all_ones);
    ExpectSamePower(all_ones, Magnitude(1), all_ones + 2);
  }
}

TEST_F(BigIntBesideOpenSsl, PowersOfTheSizesOfKeyExchange) {
  ExpectSamePower(2, Magnitude(32), Magnitude(32) / 2 * 2 + 1);
  ExpectSamePower(Magnitude(128), Magnitude(8), Magnitude(128) / 2 * 2 + 1);
}

}  // namespace
}  // namespace corvane
