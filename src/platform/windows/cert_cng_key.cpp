// Private keys that CNG holds for a certificate.

#include "platform/certificate.h"
#include "platform/windows/crypt32_api.h"
#include "platform/windows/system_library.h"

namespace corvane::platform {
namespace {

// The certificate owns it; 0 when it has none.
NCRYPT_KEY_HANDLE CngKeyOf(const Certificate& certificate) {
  CERT_KEY_CONTEXT key = {};
  DWORD size = sizeof(key);
  const bool found = Crypt32().CertGetCertificateContextProperty(
      reinterpret_cast<const CERT_CONTEXT*>(certificate.handle()), CERT_KEY_CONTEXT_PROP_ID, &key,
      &size);
  return found && key.dwKeySpec == CERT_NCRYPT_KEY_SPEC ? key.hNCryptKey : 0;
}

}  // namespace

bool Certificate::HasCngKey() const { return CngKeyOf(*this) != 0; }

std::optional<std::size_t> Certificate::SignWithCngKey(std::span<const std::uint8_t> digest,
                                                       std::span<std::uint8_t> signature) const {
  // Whoever made the key has loaded the library already, so this costs next to nothing.
  const SystemLibrary ncrypt(L"ncrypt.dll");
  decltype(&NCryptSignHash) sign_hash = nullptr;
  ncrypt.Bind(sign_hash, "NCryptSignHash");
  if (sign_hash == nullptr) return std::nullopt;

  const bool is_rsa = PublicKey().algorithm == szOID_RSA_RSA;
  BCRYPT_PKCS1_PADDING_INFO padding = {BCRYPT_SHA1_ALGORITHM};
  DWORD size = 0;
  const SECURITY_STATUS status =
      sign_hash(CngKeyOf(*this), is_rsa ? &padding : nullptr, const_cast<BYTE*>(digest.data()),
                static_cast<DWORD>(digest.size()), signature.empty() ? nullptr : signature.data(),
                static_cast<DWORD>(signature.size()), &size, is_rsa ? BCRYPT_PAD_PKCS1 : 0);
  if (status == ERROR_SUCCESS) return size;
  SetLastError(status);
  return std::nullopt;
}

}  // namespace corvane::platform
