// CryptoAPI through CspHandle. Run on both platforms, these also hold the stand-in to the original.

#include "crypto/csp_handle.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/byte_buf.h"
#include "core/errors.h"
#include "core/hex.h"
#include "core/str_cat.h"
#include "crypto/dsa_key.h"
#include "crypto/hash/hash_ctx.h"
#include "crypto/random.h"
#include "support/printers.h"
#include "support/vectors.h"

namespace corvane {
namespace {

using namespace platform;

test::TestVector RsaVector() {
  return test::ReadVectors("crypto/data/public_key/rsa_blobs.txt")[0];
}

CryptoHash HashOf(const CryptoProvider& provider, ByteView message) {
  CryptoHash hash = provider.CreateSha1Hash();
  EXPECT_TRUE(hash && hash.Update(message));
  return hash;
}

Str Sign(const CryptoProvider& provider, KeySpec key, ByteView message) {
  CryptoHash hash = HashOf(provider, message);
  Str signature;
  EXPECT_TRUE(hash.Sign(key, signature.Extend(hash.Sign(key, {}).value_or(0))));
  return signature;
}

TEST(CspHandle, ReadsTheProviderSpecification) {
  const struct {
    const char* spec;
    const char* name;
    std::uint32_t type;
  } kCases[] = {{"DSS and AES", "DSS and AES", 24},
                {kBaseDssProvider, kBaseDssProvider, 3},
                {"aes", "aes", 1},
                {"AES:13", "AES", 13},
                {"", "", 1}};
  CspHandle handle;
  for (const auto& [spec, name, type] : kCases) {
    handle.SetProvider(spec);
    EXPECT_EQ(handle.provider_name(), name);
    EXPECT_EQ(handle.provider_type(), ProviderType{type}) << spec;
  }
}

TEST(CspHandle, FindsCreatesAndDeletesContainers) {
  Str unique;
  ASSERT_EQ(SystemRandomFill(unique.Extend(8)), kOk);
  const Str name = StrCat("corvane_test_", ToHex(unique));
  CspHandle handle;
  for (const KeySet key_set : {KeySet::kUser, KeySet::kMachine}) {
    EXPECT_EQ(handle.Acquire("", name.c_str(), KeySet::kUser, MissingContainer::kFail),
              kNoProviderContext);
    EXPECT_EQ(LastSystemError(), kNoSuchContainer);

    ASSERT_EQ(handle.Acquire("", name.c_str(), key_set, MissingContainer::kCreate), kOk);
    EXPECT_TRUE(handle.ImportKey(RsaVector().Bytes("Private")));
    EXPECT_EQ(handle.Acquire("", name.c_str(), KeySet::kUser, MissingContainer::kFail), kOk);
    EXPECT_EQ(handle.key_set(), key_set);
    EXPECT_TRUE(handle.provider().GetKeyPair(KeySpec::kKeyExchange));
    EXPECT_EQ(handle.DeleteContainer("", name.c_str(), KeySet::kUser), kOk);
  }
}

TEST(CryptoProvider, SignsAndVerifiesWithRsa) {
  const test::TestVector vector = RsaVector();
  const Str signature = ReversedBytes(vector.Bytes("Signature"));
  CspHandle handle;
  ASSERT_EQ(handle.AcquireEphemeral(kEnhancedRsaProvider), kOk);
  EXPECT_FALSE(handle.ImportKey(vector.Bytes("Public").view().substr(0, 40)));
  ASSERT_TRUE(handle.ImportKey(vector.Bytes("Public")));
  EXPECT_TRUE(HashOf(handle.provider(), "abc").Verify(handle.key(), signature.bytes()));
  EXPECT_FALSE(HashOf(handle.provider(), "abd").Verify(handle.key(), signature.bytes()));

  ASSERT_TRUE(handle.ImportKey(vector.Bytes("Private")));
  const CryptoProvider shared = CryptoProvider::Share(handle.provider().native_handle());
  handle.Release();
  EXPECT_EQ(Sign(shared, KeySpec::kKeyExchange, "abc"), signature);

  const CryptoKey generated = shared.GenerateKeyPair(KeySpec::kSignature);
  EXPECT_TRUE(
      HashOf(shared, "a").Verify(generated, Sign(shared, KeySpec::kSignature, "a").bytes()));
}

TEST(CryptoProvider, ExportsOnlyWhatMayBeExported) {
  constexpr auto kVersion = PrivateBlobVersion::kVersion2;
  const Str blob = RsaVector().Bytes("Private");
  CspHandle handle;
  ASSERT_EQ(handle.AcquireEphemeral(""), kOk);
  ASSERT_TRUE(handle.ImportKey(blob, KeyExport::kAllowed));
  Str exported;
  exported.Resize(handle.key().ExportPrivateBlob(kVersion, {}).value_or(0));
  EXPECT_TRUE(handle.key().ExportPrivateBlob(kVersion, exported.mutable_bytes()));
  EXPECT_EQ(exported, blob);

  ASSERT_TRUE(handle.ImportKey(blob, KeyExport::kForbidden));
  EXPECT_FALSE(handle.key().ExportPrivateBlob(kVersion, exported.mutable_bytes()));
}

// Wine's DSS provider refuses these blobs.
#ifndef _WIN32
TEST(CryptoProvider, SignsAndVerifiesWithDss) {
  const test::TestVector vector = test::ReadVectors("crypto/data/public_key/dsa.txt")[0];
  ByteBuf blob = StrCat(FromHex("0703000000220000"), "DSS4");
  for (const std::uint32_t field : {1024U, 160U, 0U, 160U, ~0U}) WriteInt(blob, field, 4);
  blob.Append(20, '\0');
  for (const char* part : {"P", "Q", "G", "Y", "X"}) blob.Append(ReversedBytes(vector.Bytes(part)));

  CspHandle handle;
  ASSERT_EQ(handle.AcquireEphemeral(kBaseDssProvider), kOk);
  ASSERT_TRUE(handle.ImportKey(blob));
  const Str signature = Sign(handle.provider(), KeySpec::kSignature, "abc");
  EXPECT_TRUE(HashOf(handle.provider(), "abc").Verify(handle.key(), signature.bytes()));

  DsaKey key;
  ASSERT_EQ(
      key.Import({vector.Bytes("P"), vector.Bytes("Q"), vector.Bytes("G"), vector.Bytes("Y")}),
      kOk);
  const Str big_endian =
      StrCat(ReversedBytes(signature.bytes().first(20)), ReversedBytes(signature.bytes().last(20)));
  bool valid = false;
  EXPECT_EQ(key.Verify(Sha1Digest("abc"), big_endian, valid), kOk);
  EXPECT_TRUE(valid);
}
#endif

// The examples of NIST SP 800-38A F.2.1 and SP 800-67 appendix B.
TEST(CryptoProvider, SessionCiphersRunOnFromCallToCall) {
  const struct {
    const char* provider;
    SessionCipher cipher;
    SessionMode mode;
    const char *key, *iv, *plain, *encrypted;
  } kCases[] = {
      {":24", SessionCipher::kAes128, SessionMode::kCbc, "2b7e151628aed2a6abf7158809cf4f3c",
       "000102030405060708090a0b0c0d0e0f",
       "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
      {"", SessionCipher::kTripleDes, SessionMode::kEcb,
       "0123456789abcdef23456789abcdef01456789abcdef0123", "0000000000000000",
       "54686520717566636b2062726f776e20", "a826fd8ce53b855fcce21c8112256fe6"},
  };
  for (const auto& [provider, cipher, mode, key_hex, iv, plain, encrypted] : kCases) {
    CspHandle handle;
    ASSERT_EQ(handle.AcquireEphemeral(provider), kOk);
    Str data = FromHex(plain);
    for (const auto& [run, expected] :
         {std::pair(&CryptoKey::Encrypt, encrypted), std::pair(&CryptoKey::Decrypt, plain)}) {
      CryptoKey key =
          handle.provider().ImportKey(PlainTextKeyBlob(cipher, FromHex(key_hex)).bytes());
      ASSERT_TRUE(key && key.SetMode(mode) && key.SetIv(FromHex(iv).bytes()));
      const std::size_t block = data.size() / 2;
      EXPECT_EQ(key.BlockSize(), block);
      EXPECT_TRUE((key.*run)(data.mutable_bytes().first(block)));
      EXPECT_TRUE((key.*run)(data.mutable_bytes().last(block)));
      EXPECT_EQ(ToHex(data), expected);
    }
  }
}

}  // namespace
}  // namespace corvane
