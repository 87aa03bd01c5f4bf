#include "crypto/dsa_key.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/errors.h"
#include "core/hex.h"
#include "core/str_cat.h"
#include "crypto/dsa_parameters.h"
#include "crypto/hash/hash_ctx.h"
#include "support/printers.h"
#include "support/vectors.h"

#ifndef _WIN32
#include "support/native/random.h"
#endif

namespace corvane {
namespace {

using test::TestVector;

std::vector<TestVector> Vectors() { return test::ReadVectors("crypto/data/public_key/dsa.txt"); }

std::vector<TestVector> WideVectors() {
  return test::ReadVectors("crypto/data/public_key/dsa_wide_q.txt");
}

DsaKeyParts PartsOf(const TestVector& vector) {
  return {.p = vector.Bytes("P"),
          .q = vector.Bytes("Q"),
          .g = vector.Bytes("G"),
          .y = vector.Bytes("Y"),
          .x = vector.Has("X") ? vector.Bytes("X") : Str()};
}

DsaKey KeyOf(const DsaKeyParts& parts) {
  DsaKey key;
  EXPECT_EQ(key.Import(parts), kOk);
  return key;
}

bool Verifies(const DsaKey& key, ByteView digest, ByteView signature) {
  bool valid = true;
  EXPECT_EQ(key.Verify(digest, signature, valid), kOk);
  return valid;
}

TEST(DsaKey, GivesThePublishedVerdicts) {
  for (const TestVector& vector : Vectors()) {
    const Str signature = StrCat(vector.Bytes("R"), vector.Bytes("S"));
    EXPECT_EQ(Verifies(KeyOf(PartsOf(vector)), vector.Bytes("Digest"), signature),
              !vector.Has("FAIL"))
        << vector.where;
  }
}

#ifndef _WIN32
TEST(DsaKey, MakesThePublishedSignatures) {
  for (const TestVector& vector : Vectors()) {
    if (!vector.Has("K")) continue;
    const test::ScopedRandomSource nonce([&](MutableBytes buffer) {
      (BigInt::FromBytes(vector.Bytes("K")) - 1).WriteBytes(buffer);
      return true;
    });
    Str out = "kept";
    EXPECT_EQ(KeyOf(PartsOf(vector)).Sign(vector.Bytes("Digest"), out), kOk);
    EXPECT_EQ(out, StrCat("kept", vector.Bytes("R"), vector.Bytes("S"))) << vector.where;
  }
}

// k^-1 is k^(q-2) only for a prime q; other keys still sign as the formula says.
TEST(DsaKey, InvertsTheNonceAlsoWhenQIsNotPrime) {
  const struct {
    const char* q;
    int nonce;
    const char* signature;
  } cases[] = {
      {"ffff", 0x3E9, "f89c94de"},  // 3 × 5 × 17 × 257
      {"fffe", 0x3EB, "bd745210"},
  };
  for (const auto& [q, nonce, signature] : cases) {
    const test::ScopedRandomSource source([nonce](MutableBytes buffer) {
      BigInt(nonce - 1).WriteBytes(buffer);
      return true;
    });
    Str out;
    EXPECT_EQ(KeyOf({.p = FromHex("010001"), .q = FromHex(q), .g = "\x03", .x = "\x05"})
                  .Sign("digest", out),
              kOk);
    EXPECT_EQ(ToHex(out), signature) << q;
  }
}

TEST(DsaKey, DerFormDrawsAnotherNonceOrRefusesTheKey) {
  const std::vector<TestVector> vectors = WideVectors();
  const Str nonces[] = {vectors[0].Bytes("TooLong"), vectors[0].Bytes("K")};
  std::size_t drawn = 0;
  const test::ScopedRandomSource source([&](MutableBytes buffer) {
    if (drawn == std::size(nonces)) return false;
    (BigInt::FromBytes(nonces[drawn++]) - 1).WriteBytes(buffer);
    return true;
  });
  DsaKey key = KeyOf(PartsOf(vectors[0]));
  key.set_signature_form(DsaSignatureForm::kDer);
  Str out;
  EXPECT_EQ(key.Sign(vectors[0].Bytes("Digest"), out), kOk);
  EXPECT_EQ(ToHex(out), ToHex(vectors[0].Bytes("Der")));

  // No nonce can help a q of 496 bits, so none is drawn.
  const test::ScopedRandomSource broken(test::NoRandomBytes);
  key = KeyOf(PartsOf(vectors[1]));
  key.set_signature_form(DsaSignatureForm::kDer);
  EXPECT_EQ(key.Sign(vectors[1].Bytes("Digest"), out), kDsaInvalidKey);
}

TEST(DsaKey, StopsWithoutRandomBytes) {
  const test::ScopedRandomSource broken(test::NoRandomBytes);
  Str out;
  EXPECT_EQ(KeyOf(PartsOf(Vectors()[0])).Sign("digest", out), kRandomFailed);
  EXPECT_EQ(DsaKey().Generate(DsaGeneration::kRandomPrimes), kRandomFailed);
  EXPECT_EQ(DsaKey().Generate(DsaGeneration::kFips186), kRandomFailed);
}
#endif

TEST(DsaKey, MalformedSignaturesAreNotValid) {
  const TestVector vector = Vectors()[0];
  const DsaKey key = KeyOf(PartsOf(vector));
  const Str r = vector.Bytes("R");
  const Str s = vector.Bytes("S");
  const Str s_plus_q = (BigInt::FromBytes(s) + BigInt::FromBytes(vector.Bytes("Q"))).ToBytes();
  const Str zero = BigEndianToWidth({}, r.size());
  for (const Str& signature : {r, Str(r.view().substr(1)), StrCat(zero, s), StrCat(r, zero),
                               StrCat(vector.Bytes("Q"), s), StrCat(r, s_plus_q)}) {
    EXPECT_FALSE(Verifies(key, vector.Bytes("Digest"), signature)) << ToHex(signature).view();
  }
}

TEST(DsaSignature, DerForm) {
  Str der;
  AppendDsaSignature(der, {0x80, 0x7F}, DsaSignatureForm::kDer);
  EXPECT_EQ(ToHex(der), "30070202008002017f");
  const std::optional<DsaSignature> parsed = ParseDsaSignature(der, 2);
  EXPECT_TRUE(parsed && parsed->r == 0x80 && parsed->s == 0x7F);

  for (std::size_t size = 0; size < der.size(); ++size) {
    EXPECT_FALSE(DsaSignatureIsDer(der.bytes().first(size))) << size;
  }
  EXPECT_FALSE(DsaSignatureIsDer(FromHex("30070282008002017f")));
  EXPECT_FALSE(ParseDsaSignature(FromHex("30060202008002017f"), 2));

  // Of 61 bytes, and with a zero byte in front in the DER form: 2 + 62 + 2 + 61 is 127 bytes.
  const BigInt wide = BigInt::PowerOfTwo(488) - 1;
  EXPECT_TRUE(DsaSignatureFits({wide, wide >> 8}, DsaSignatureForm::kDer));
  EXPECT_FALSE(DsaSignatureFits({wide, wide}, DsaSignatureForm::kDer));
  EXPECT_TRUE(DsaSignatureFits({wide, wide}, DsaSignatureForm::kRaw));
}

// Lengths of one byte let the DER form hold most signatures of a q of 488 bits, and none of one of
// 496 bits. The raw form has no such bound.
TEST(DsaKey, SignsInTheDerFormWhatLengthsOfOneByteHold) {
  for (const TestVector& vector : WideVectors()) {
    SCOPED_TRACE(vector.where);
    const Str digest = vector.Bytes("Digest");
    DsaKey key = KeyOf(PartsOf(vector));
    Str raw;
    EXPECT_EQ(key.Sign(digest, raw), kOk);
    EXPECT_EQ(raw.size(), 2 * vector.Bytes("Q").size());

    key.set_signature_form(DsaSignatureForm::kDer);
    Str der;
    if (vector.Has("FAIL")) {
      EXPECT_EQ(key.Sign(digest, der), kDsaInvalidKey);
      EXPECT_EQ(der, "");
      continue;
    }
    ASSERT_EQ(key.Sign(digest, der), kOk);
    EXPECT_TRUE(DsaSignatureIsDer(der));
    EXPECT_EQ(der.bytes()[1] + 2U, der.size());
    EXPECT_TRUE(Verifies(key, digest, der));
  }
}

TEST(DsaKey, SigningEndsWhenTheKeyAdmitsNoSignature) {
  const DsaKeyParts keys[] = {
      {.p = "\x17", .q = "\x01", .g = "\x02", .x = "\x01"},      // There is no nonce.
      {.p = "\x17", .q = "\x0B", .g = "\x02", .x = "\x01"},      // Not even one byte is filled.
      {.p = "\x17", .q = "\xFF\xF1", .g = "\x02", .x = "\x01"},  // r is always too short.
  };
  for (const DsaKeyParts& parts : keys) {
    Str out;
    EXPECT_EQ(KeyOf(parts).Sign("digest", out), kDsaInvalidKey);
    EXPECT_EQ(out, "");
  }
}

TEST(DsaKey, NamesWhatIsMissing) {
  DsaKey key = KeyOf({.p = "p", .q = "q", .g = "g", .y = "y"});
  Str out;
  bool valid = false;
  EXPECT_EQ(key.Sign({}, out), kDsaNoData);
  EXPECT_EQ(key.Sign("digest", out), kDsaNoPrivateKey);
  EXPECT_EQ(key.Verify({}, "signature", valid), kDsaNoData);
  EXPECT_EQ(key.Verify("digest", {}, valid), kDsaNoSignature);

  EXPECT_EQ(key.Import({.p = "p", .q = "q", .g = "g"}), kDsaInvalidKey);
  const Str absurd(std::string(2049, 'n'));  // A server could make the check take hours.
  EXPECT_EQ(key.Import({.p = absurd, .q = "q", .g = "g", .y = "y"}), kDsaInvalidKey);
  EXPECT_EQ(key.Import({.p = "p", .q = absurd, .g = "g", .y = "y"}), kDsaInvalidKey);
  EXPECT_EQ(key.Import({.p = FromHex("00"), .q = "q", .g = "g", .y = "y"}), kDsaInvalidKey);
  EXPECT_EQ(key.Sign("digest", out), kDsaNoParameters);
  EXPECT_EQ(key.Verify("digest", "signature", valid), kDsaNoParameters);

  key.set_key_bits(1000);
  EXPECT_EQ(key.Generate(DsaGeneration::kRandomPrimes), kDsaInvalidKeySize);
  key.set_key_bits(160);
  EXPECT_EQ(key.Generate(DsaGeneration::kFips186), kDsaInvalidKeySize);
}

TEST(DsaKey, GeneratesSoundKeysInBothWays) {
  for (const DsaGeneration generation : {DsaGeneration::kRandomPrimes, DsaGeneration::kFips186}) {
    DsaKey key;
    key.set_key_bits(512);
    DsaKeyParts parts;
    ASSERT_EQ(key.Export(KeyScope::kPublic, parts, generation), kOk);
    EXPECT_EQ(parts.x, "");

    const BigInt p = BigInt::FromBytes(parts.p);
    const BigInt q = BigInt::FromBytes(parts.q);
    EXPECT_EQ(p.BitLength(), 512);
    EXPECT_EQ(q.BitLength(), 160);
    EXPECT_EQ(p % q, 1);

    key.set_signature_form(DsaSignatureForm::kDer);
    Str signature;
    ASSERT_EQ(key.Sign(Sha1Digest("a"), signature), kOk);
    EXPECT_TRUE(DsaSignatureIsDer(signature));
    EXPECT_TRUE(Verifies(KeyOf(parts), Sha1Digest("a"), signature));
    EXPECT_FALSE(Verifies(KeyOf(parts), Sha1Digest("b"), signature));
  }
}

TEST(DsaParameters, PairTheSizeOfQWithThatOfP) {
  const std::pair<int, int> p_and_q[] = {{512, 160},  {2047, 160}, {2048, 224},
                                         {3071, 224}, {3072, 256}, {4096, 256}};
  for (const auto& [p_bits, q_bits] : p_and_q) EXPECT_EQ(DsaSubgroupBits(p_bits), q_bits) << p_bits;
}

}  // namespace
}  // namespace corvane
