#include "crypto/cng_ec_key.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/hex.h"
#include "core/str_cat.h"
#include "crypto/hash/hash_ctx.h"
#include "crypto/hash/hmac.h"
#include "support/printers.h"
#include "support/vectors.h"

namespace corvane {
namespace {

using test::TestVector;

// Wine lacks P-521, private keys on P-384, and key derivation.
#ifdef _WIN32
constexpr EcCurve kLastVerifiedCurve = EcCurve::kP384;
constexpr EcCurve kLastSigningCurve = EcCurve::kP256;
#else
constexpr EcCurve kLastVerifiedCurve = EcCurve::kP521;
constexpr EcCurve kLastSigningCurve = EcCurve::kP521;
#endif

std::vector<TestVector> Vectors() { return test::ReadVectors("crypto/data/public_key/ecdsa.txt"); }

EcKeyParts PartsOf(const TestVector& vector) {
  return {vector.Has("D") ? vector.Bytes("D") : Str(), vector.Bytes("X"), vector.Bytes("Y"),
          static_cast<EcCurve>(vector.Number("Curve"))};
}

CngEcKey KeyOf(const EcKeyParts& parts) {
  CngEcKey key;
  EXPECT_EQ(key.Import(parts), kOk);
  return key;
}

bool Verifies(const CngEcKey& key, ByteView digest, ByteView signature) {
  bool valid = true;
  EXPECT_EQ(key.Verify(digest, signature, valid), kOk);
  return valid;
}

// It stands first, so that its threads are the ones that bind CNG.
TEST(CngEcKey, WorksOnManyThreadsAtOnce) {
  const TestVector vector = Vectors()[0];
  std::vector<std::jthread> threads(8);
  for (std::jthread& thread : threads) {
    thread = std::jthread([&] {
      EXPECT_TRUE(
          Verifies(KeyOf(PartsOf(vector)), vector.Bytes("Digest"), vector.Bytes("Signature")));
    });
  }
}

TEST(CngEcKey, GivesThePublishedVerdictsAndSigns) {
  for (const TestVector& vector : Vectors()) {
    SCOPED_TRACE(vector.where);
    EcKeyParts parts = PartsOf(vector);
    if (parts.curve > kLastVerifiedCurve) continue;
    parts.x = StrCat('\0', parts.x);
    const CngEcKey key = KeyOf(parts);
    const Str digest = vector.Bytes("Digest");
    EXPECT_EQ(Verifies(key, digest, vector.Bytes("Signature")), !vector.Has("FAIL"));

    if (parts.d.empty() || parts.curve > kLastSigningCurve) continue;
    Str signature = "replaced";
    ASSERT_EQ(key.Sign(digest, signature), kOk);
    EXPECT_TRUE(Verifies(key, digest, signature));
  }
}

TEST(CngEcKey, GeneratesAKeyOnItsFirstExport) {
  for (const EcCurve curve : {EcCurve::kP256, kLastSigningCurve}) {
    CngEcKey key(curve);
    EcKeyParts secret;
    ASSERT_EQ(key.Export(KeyScope::kPrivate, secret), kOk);
    EXPECT_EQ(secret.d.size(), EcCoordinateSize(curve));
    EcKeyParts open = secret;
    ASSERT_EQ(key.Export(KeyScope::kPublic, open), kOk);
    EXPECT_EQ(open.d, "");

    Str signature;
    ASSERT_EQ(KeyOf(secret).Sign(Sha256Digest("a"), signature), kOk);
    EXPECT_TRUE(Verifies(KeyOf(open), Sha256Digest("a"), signature));
  }
}

TEST(CngEcKey, NeverAcceptsWithABrokenKey) {
  const TestVector vector = Vectors()[0];
  std::vector<EcKeyParts> keys(3, PartsOf(vector));
  keys[0].curve = EcCurve::kNone;
  keys[1].y.Append("longer");
  keys[2].y = keys[2].x;
  for (const EcKeyParts& parts : keys) {
    bool valid = true;
    IgnoreError(KeyOf(parts).Verify(vector.Bytes("Digest"), vector.Bytes("Signature"), valid));
    EXPECT_FALSE(valid);
  }

  // CNG itself might read another key from the blob of a number that is too long.
  bool valid = true;
  EXPECT_EQ(KeyOf(keys[1]).Verify(vector.Bytes("Digest"), vector.Bytes("Signature"), valid),
            kEcInvalidKey);
}

TEST(CngEcKey, NamesWhatIsMissing) {
  const EcKeyParts peer = {.x = "x", .y = "y"};
  CngEcKey key = KeyOf(peer);
  Str out;
  bool valid = false;
  EXPECT_EQ(key.Sign({}, out), kEcNoData);
  EXPECT_EQ(key.Sign("digest", out), kEcNoPrivateKey);
  EXPECT_EQ(key.Verify("digest", {}, valid), kEcNoSignature);
  EXPECT_EQ(key.Derive(peer, {}, out), kEcNoPrivateKey);

  key = KeyOf({"d", "x", "y"});
  EXPECT_EQ(key.Derive({}, {}, out), kEcNoPublicKey);
  EXPECT_EQ(key.Derive(peer, {EcdhKdf::kTlsPrf, "label", "short"}, out), kEcInvalidSeed);
  EXPECT_EQ(key.Derive(peer, {EcdhKdf::kTlsPrf, {}, std::string(64, 's')}, out), kEcNoLabel);

  EXPECT_EQ(key.Import({.x = "x"}), kEcInvalidKey);
  EXPECT_EQ(key.Verify("digest", "signature", valid), kEcNoPublicKey);
}

#ifndef _WIN32
TEST(CngEcKey, DerivesFromThePublishedSecrets) {
  for (const TestVector& vector : test::ReadVectors("crypto/data/public_key/ecdh.txt")) {
    SCOPED_TRACE(vector.where);
    const auto derive = [&](const EcdhDerivation& derivation) {
      const EcKeyParts peer = {.x = vector.Bytes("PeerX"), .y = vector.Bytes("PeerY")};
      Str out;
      EXPECT_EQ(KeyOf(PartsOf(vector)).Derive(peer, derivation, out), kOk);
      return out;
    };
    const Str message = StrCat("before", vector.Bytes("Z"), "after");
    HmacCtx hmac(HashId::kSha384, "key");
    hmac.Update(message);

    EXPECT_EQ(derive({EcdhKdf::kSha256, "before", "after", "key"}), Sha256Digest(message));
    EXPECT_EQ(derive({EcdhKdf::kHmacSha384, "before", "after", "key"}), hmac.Final());
    EXPECT_EQ(derive({EcdhKdf::kTlsPrf, "label", std::string(64, 's')}), vector.Bytes("TlsPrf"));
  }
}
#endif

TEST(KeyParts, NumbersAreBroughtToAWidth) {
  const std::pair<const char*, const char*> kCases[] = {
      {"", "0000"}, {"01", "0001"}, {"00000001", "0001"}, {"00010203", "010203"}};
  for (const auto& [number, expected] : kCases) {
    EXPECT_EQ(ToHex(BigEndianToWidth(FromHex(number), 2)), expected);
  }
}

}  // namespace
}  // namespace corvane
