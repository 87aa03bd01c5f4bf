// Wine never hands the key of a PFX to CNG, so this makes the certificate that Windows would.

#include "core/scope_guard.h"
#include "core/str_cat.h"
#include "keys/cert_fixture.h"
#include "platform/windows/crypt32_api.h"
#include "ssh/auth/client_signature.h"

namespace corvane::test {
namespace {

Str CngBlob(const RsaKeyParts& key) {
  const Str modulus(WithoutLeadingZeros(key.modulus).text());
  const auto size = [](const Str& number) { return static_cast<ULONG>(number.size()); };
  const BCRYPT_RSAKEY_BLOB header = {BCRYPT_RSAFULLPRIVATE_MAGIC,
                                     8 * size(modulus),
                                     size(key.exponent),
                                     size(modulus),
                                     size(key.p),
                                     size(key.q)};
  return StrCat(std::string_view(reinterpret_cast<const char*>(&header), sizeof(header)),
                key.exponent, modulus, key.p, key.q, key.dp, key.dq, key.inverse_q, key.d);
}

Str SignatureOf(CertHandler& key) {
  WireBuffer request;
  corvane::ErrorText error;
  EXPECT_EQ(WriteAuthSignature(key, "ssh-rsa", "data", request, error), kOk) << error.text().view();
  return request;
}

using CngKeyTest = CertTest;

TEST_F(CngKeyTest, SignsAsTheSameKeyDoesInCryptoApi) {
  RsaKeyParts parts;
  ASSERT_EQ(Load(handler_, CertStoreType::kPemKeyFile, KeyPath("rsa.pem")), kOk);
  ASSERT_EQ(handler_.GetRsaKey(parts, KeyScope::kPrivate), kOk);
  const Str expected = SignatureOf(handler_);

  NCRYPT_PROV_HANDLE provider = 0;
  CERT_KEY_CONTEXT key = {.cbSize = sizeof(key), .dwKeySpec = CERT_NCRYPT_KEY_SPEC};
  const ScopeExit free([&] {
    handler_.ResetSelection();
    NCryptFreeObject(key.hNCryptKey);
    NCryptFreeObject(provider);
  });
  Str blob = CngBlob(parts);
  ASSERT_EQ(NCryptOpenStorageProvider(&provider, nullptr, 0), ERROR_SUCCESS);
  ASSERT_EQ(NCryptImportKey(provider, 0, BCRYPT_RSAFULLPRIVATE_BLOB, nullptr, &key.hNCryptKey,
                            blob.mutable_bytes().data(), blob.size(), 0),
            ERROR_SUCCESS);

  ASSERT_EQ(Load(handler_, CertStoreType::kPemKeyFile, KeyPath("certs/rsa.crt")), kOk);
  ASSERT_TRUE(CertSetCertificateContextProperty(
      reinterpret_cast<const CERT_CONTEXT*>(handler_.certificate().handle()),
      CERT_KEY_CONTEXT_PROP_ID, CERT_STORE_NO_CRYPT_RELEASE_FLAG, &key));
  EXPECT_TRUE(handler_.CertHasPrivateKey());
  EXPECT_EQ(SignatureOf(handler_), expected);
}

}  // namespace
}  // namespace corvane::test
