// The input is a store of any type. Whatever key a CertHandler finds in it is shown in every form
// and made to sign.

#include <openssl/evp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <utility>

#include "core/errors.h"
#include "fuzz/fuzzer.h"
#include "keys/cert_handler.h"
#include "ssh/auth/client_signature.h"

namespace corvane::test {
namespace {

using enum CertStoreType;

// The types for a file and for its bytes.
constexpr std::pair<CertStoreType, CertStoreType> kTypes[] = {
    {kPfxFile, kPfxBytes},
    {kPemKeyFile, kPemKeyBytes},
    {kPublicKeyFile, kPublicKeyBytes},
    {kSshPublicKeyFile, kSshPublicKeyBytes},
    {kPkcs7File, kPkcs7Bytes},
    {kXmlKeyFile, kXmlKeyBytes},
};

// The path of a file that lies in memory, until the next call.
Str AsFile(ByteView content) {
  static const int file = memfd_create("store", 0);
  Require(ftruncate(file, 0) == 0 &&
              pwrite(file, content.data(), content.size(), 0) == std::ssize(content),
          "the store can be written");
  return StrCat("/proc/self/fd/", file);
}

void Show(CertHandler& key) {
  key.Subject();
  key.Issuer();
  key.GetEncoded();
  key.KeyAlgorithmName();
  key.PublicKeyBits();
  key.PublicKeyPem();
  key.EncodedXml(KeyScope::kPrivate);
  key.PublicKeyXml();
  key.SubjectAltName();
  key.FriendlyName();
  IgnoreError(key.RunStoreAction(StoreAction::kListCertificates));
}

void Sign(CertHandler& key) {
  OfferedKey offered;
  WireBuffer request;
  ErrorText error;
  if (ChooseOfferedKey(key, {}, offered, error) != kOk) return;
  IgnoreError(WriteAuthSignature(key, offered.algorithm, "data", request, error));
}

void Use(CertHandler& key, int code) {
  if (code == kOk) {
    Show(key);
    Sign(key);
  } else {
    Require(!key.certificate() && !key.HasOwnKey(), "a failed selection leaves no key");
  }
}

void OpenStore(CertStoreType type, ByteView source, OwnDsa own_dsa) {
  CertHandler key;
  key.set_own_dsa(own_dsa);
  key.set_store_type(type);
  key.set_store_password("secret");  // That of the seeds.
  const int code = key.SetStore(source);
  Use(key, code == kOk ? key.SelectSubject("*") : code);
}

void OpenAsEveryType(ByteView store) {
  // The input has no room for these choices, since fixtures serve as seeds.
  const bool from_file = store.size() % 2 == 0;
  const OwnDsa own_dsa = store.size() % 3 == 0 ? OwnDsa::kOff : OwnDsa::kOn;

  const Str source = from_file ? AsFile(store) : Str(store.text());
  for (const auto& [file_type, bytes_type] : kTypes) {
    OpenStore(from_file ? file_type : bytes_type, source, own_dsa);
  }
  CertHandler certificate;
  Use(certificate, certificate.SetEncoded(store));
}

}  // namespace
}  // namespace corvane::test

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::test::OpenAsEveryType({data, size});
  return 0;
}

// Every bare key gets a certificate that a new RSA key has signed, and generating that would take
// most of the time. The linker sends the stand-in's call here, where one key serves for all.
extern "C" {
decltype(EVP_PKEY_Q_keygen) __real_EVP_PKEY_Q_keygen;

EVP_PKEY* __wrap_EVP_PKEY_Q_keygen(OSSL_LIB_CTX*, const char*, const char*, ...) {
  static EVP_PKEY* const key = __real_EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", std::size_t{1024});
  EVP_PKEY_up_ref(key);
  return key;
}
}
