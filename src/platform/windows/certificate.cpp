/*
 * Reads the fields and properties of a certificate context and ties private keys to it. Fields
 * come straight from the decoded structure inside the context, so their getters need a certificate
 * that is not empty, and the spans they return last only as long as the context. Properties, such
 * as the friendly name and the key, are attached to the context and are asked for by number.
 * Duplicates share one context, and with it these properties.
 */
#include "platform/certificate.h"

#include "platform/windows/crypt32_api.h"

namespace corvane::platform {
namespace {

const CERT_CONTEXT* Context(const Certificate& certificate) {
  return reinterpret_cast<const CERT_CONTEXT*>(certificate.handle());
}

CERT_INFO& Info(const Certificate& certificate) { return *Context(certificate)->pCertInfo; }

template <typename Blob>
std::span<const std::uint8_t> BytesOf(const Blob& blob) {
  return {blob.pbData, blob.cbData};
}

// Asks for the size first, then for the text. For "CN=a" both calls give 5, and the string is cut
// to 4 characters. A failed call gives an empty string.
std::string NameText(CERT_NAME_BLOB& name) {
  constexpr DWORD kForm = CERT_X500_NAME_STR | CERT_NAME_STR_NO_PLUS_FLAG;
  const DWORD room = Crypt32().CertNameToStrA(kCertEncoding, &name, kForm, nullptr, 0);
  std::string text(room, '\0');
  const DWORD size = Crypt32().CertNameToStrA(kCertEncoding, &name, kForm, text.data(), room);
  text.resize(size > 0 ? size - 1 : 0);  // The size counts the NUL.
  return text;
}

// 0 when the certificate lacks the property.
DWORD PropertySize(const Certificate& certificate, DWORD id) {
  DWORD size = 0;
  const bool found =
      Crypt32().CertGetCertificateContextProperty(Context(certificate), id, nullptr, &size);
  return found ? size : 0;
}

}  // namespace

void FreeCertificateHandle(NativeHandle handle) noexcept {
  Crypt32().CertFreeCertificateContext(reinterpret_cast<const CERT_CONTEXT*>(handle));
}

std::optional<std::vector<std::uint8_t>> EncodeX500Name(const char* text) {
  DWORD size = 0;
  // `size` serves both calls: the first sets the room needed, and the second reads it as the room
  // there is and sets the bytes written.
  const auto encode = [&](BYTE* out) {
    return Crypt32().CertStrToNameA(kCertEncoding, text, CERT_X500_NAME_STR, nullptr, out, &size,
                                    nullptr);
  };
  if (!encode(nullptr)) return std::nullopt;
  std::vector<std::uint8_t> name(size);
  if (!encode(name.data())) return std::nullopt;
  name.resize(size);
  return name;
}

// The context keeps its own copy of the bytes, so `der` may go afterwards. Bytes that do not
// decode give an empty certificate.
Certificate Certificate::Decode(std::span<const std::uint8_t> der) {
  const auto size = static_cast<DWORD>(der.size());
  return Certificate(Crypt32().CertCreateCertificateContext(kCertEncoding, der.data(), size));
}

Certificate Certificate::Duplicate() const {
  return Certificate(Crypt32().CertDuplicateCertificateContext(Context(*this)));
}

std::span<const std::uint8_t> Certificate::Encoded() const {
  return {Context(*this)->pbCertEncoded, Context(*this)->cbCertEncoded};
}

std::string Certificate::Subject() const { return NameText(Info(*this).Subject); }

std::string Certificate::Issuer() const { return NameText(Info(*this).Issuer); }

// The least significant byte comes first: the serial number 0x0102 is given as 02 01.
std::span<const std::uint8_t> Certificate::SerialNumber() const {
  return BytesOf(Info(*this).SerialNumber);
}

CertificatePublicKey Certificate::PublicKey() const {
  const CERT_PUBLIC_KEY_INFO& info = Info(*this).SubjectPublicKeyInfo;
  const char* const oid = info.Algorithm.pszObjId;
  return {oid != nullptr ? oid : "", BytesOf(info.Algorithm.Parameters), BytesOf(info.PublicKey)};
}

// No value means that the extension is absent, which differs from one whose value is empty.
std::optional<std::span<const std::uint8_t>> Certificate::FindExtension(
    std::string_view oid) const {
  const CERT_INFO& info = Info(*this);
  for (const CERT_EXTENSION& extension : std::span(info.rgExtension, info.cExtension)) {
    if (extension.pszObjId != nullptr && extension.pszObjId == oid) return BytesOf(extension.Value);
  }
  return std::nullopt;
}

std::u16string Certificate::FriendlyName() const {
  DWORD size = PropertySize(*this, CERT_FRIENDLY_NAME_PROP_ID);
  // One unit more than the property needs, so the text ends in a NUL whatever was stored. "ab"
  // with its NUL takes 6 bytes, which makes 4 units and a result of 2. Without the property, the
  // single NUL gives an empty name.
  std::u16string name(size / sizeof(char16_t) + 1, u'\0');
  Crypt32().CertGetCertificateContextProperty(Context(*this), CERT_FRIENDLY_NAME_PROP_ID,
                                              name.data(), &size);
  name.resize(std::char_traits<char16_t>::length(name.c_str()));
  return name;
}

bool Certificate::HasPrivateKey() const {
  // Windows derives the first property from the other two; Wine does not.
  return PropertySize(*this, CERT_KEY_SPEC_PROP_ID) > 0 ||
         PropertySize(*this, CERT_KEY_CONTEXT_PROP_ID) > 0 ||
         PropertySize(*this, CERT_KEY_PROV_INFO_PROP_ID) > 0;
}

// On failure the last error tells why. A CNG key counts as a failure here; SignWithCngKey is the
// way to use one.
std::optional<CertificatePrivateKey> Certificate::AcquirePrivateKey() const {
  HCRYPTPROV_OR_NCRYPT_KEY_HANDLE provider = 0;
  DWORD spec = 0;
  BOOL is_ours = FALSE;
  // Only with this flag does it look at a key that is attached in memory.
  if (!Crypt32().CryptAcquireCertificatePrivateKey(Context(*this), CRYPT_ACQUIRE_CACHE_FLAG,
                                                   nullptr, &provider, &spec, &is_ours)) {
    return std::nullopt;
  }
  if (spec == CERT_NCRYPT_KEY_SPEC) {  // A key of CNG, which CryptoAPI cannot use.
    SetLastError(NTE_BAD_PROV_TYPE);
    return std::nullopt;
  }
  // `is_ours` tells whether the caller has to release the handle; a cached one stays with the
  // certificate, so it must not be adopted.
  CertificatePrivateKey key{
      is_ours ? CryptoProvider::Adopt(provider) : CryptoProvider::Share(provider),
      static_cast<KeySpec>(spec)};
  if (!key.provider) return std::nullopt;
  return key;
}

// The flag keeps the certificate from releasing the provider's handle, so the provider must stay
// open for as long as the key is used through this certificate or a duplicate.
bool Certificate::AttachPrivateKey(const CryptoProvider& provider, KeySpec spec) {
  CERT_KEY_CONTEXT key = {};
  key.cbSize = sizeof(key);
  key.hCryptProv = provider.native_handle();
  key.dwKeySpec = static_cast<DWORD>(spec);
  return Crypt32().CertSetCertificateContextProperty(Context(*this), CERT_KEY_CONTEXT_PROP_ID,
                                                     CERT_STORE_NO_CRYPT_RELEASE_FLAG, &key);
}

}  // namespace corvane::platform
