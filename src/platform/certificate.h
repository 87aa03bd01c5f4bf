// Certificates, their stores and their chains. A call that fails leaves its reason in
// LastSystemError; where the system lacks certificate support, every call fails.

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto_provider.h"
#include "platform/unique_handle.h"

namespace corvane::platform {

void FreeCertificateHandle(NativeHandle handle) noexcept;
void CloseCertStoreHandle(NativeHandle handle) noexcept;
void FreeCertChainHandle(NativeHandle handle) noexcept;

// The DER of a name such as "CN=host, O=firm". The text ends with a NUL.
std::optional<std::vector<std::uint8_t>> EncodeX500Name(const char* text);

// The parts of a certificate's SubjectPublicKeyInfo.
struct CertificatePublicKey {
  std::string_view algorithm;                // An OID, with dots.
  std::span<const std::uint8_t> parameters;  // A whole DER element, or nothing.
  std::span<const std::uint8_t> key;         // The BIT STRING without its count of unused bits.
};

// Where a certificate's private key is: hashes made in `provider` can be signed with `spec`.
struct CertificatePrivateKey {
  CryptoProvider provider;
  KeySpec spec;
};

// An X.509 certificate, or none. Only operator bool, handle and Duplicate may be asked of none.
// Views last as long as the certificate, which may outlive the store that it came from.
class Certificate {
 public:
  Certificate() = default;
  // Takes over a PCCERT_CONTEXT, such as the one that Schannel gives for a server.
  explicit Certificate(const void* context) : handle_(context) {}

  // On failure the result is none.
  static Certificate Decode(std::span<const std::uint8_t> der);

  explicit operator bool() const { return static_cast<bool>(handle_); }
  NativeHandle handle() const { return handle_.get(); }
  Certificate Duplicate() const;

  std::span<const std::uint8_t> Encoded() const;
  // "C=DE, O=firm, CN=host", in the system's code page.
  std::string Subject() const;
  std::string Issuer() const;
  // The least significant byte comes first.
  std::span<const std::uint8_t> SerialNumber() const;
  CertificatePublicKey PublicKey() const;
  // The DER inside the extension's OCTET STRING.
  std::optional<std::span<const std::uint8_t>> FindExtension(std::string_view oid) const;
  // Empty when it has none.
  std::u16string FriendlyName() const;

  bool HasPrivateKey() const;
  std::optional<CertificatePrivateKey> AcquirePrivateKey() const;
  // Makes a key of `provider` the private key of this certificate and its duplicates, in memory
  // only. The provider must stay open for as long as they are asked for that key.
  [[nodiscard]] bool AttachPrivateKey(const CryptoProvider& provider, KeySpec spec);

  // Windows may hand the key of a PFX to CNG, and AcquirePrivateKey then cannot reach it.
  bool HasCngKey() const;
  // Signs a SHA-1 digest with such a key, and returns the signature's size. It is big-endian: as in
  // PKCS #1 for RSA, and r and then s for DSA. An empty `signature` asks for the size alone.
  [[nodiscard]] std::optional<std::size_t> SignWithCngKey(std::span<const std::uint8_t> digest,
                                                          std::span<std::uint8_t> signature) const;

 private:
  UniqueHandle<FreeCertificateHandle> handle_;
};

enum class StoreLocation { kCurrentUser, kLocalMachine };
enum class StoreAccess { kReadOnly, kReadWrite };

// A collection of certificates, or none after a failed opening. Texts end with a NUL.
class CertStore {
 public:
  CertStore() = default;

  // The store must exist.
  static CertStore OpenSystem(StoreLocation location, const char* name, StoreAccess access);
  static CertStore OpenMemory();
  static CertStore OpenPkcs7(std::span<const std::uint8_t> der);
  // The private keys can be exported, never reach the disk, and end with their certificates.
  // PKCS #12 tells a null password from the empty one.
  static CertStore ImportPfx(std::span<const std::uint8_t> der, const char16_t* password);

  static std::optional<std::vector<std::u16string>> ListSystemStores(StoreLocation location);

  explicit operator bool() const { return static_cast<bool>(handle_); }

  // Returns the store's own copy, or none on failure.
  Certificate Add(const Certificate& certificate);

  // All of them, in the store's order.
  std::vector<Certificate> Certificates() const;
  // The first whose subject is exactly this DER name.
  Certificate FindBySubjectName(std::span<const std::uint8_t> name) const;
  // The first whose subject holds the text, in any case.
  Certificate FindBySubjectPart(const char* text) const;

 private:
  explicit CertStore(const void* store) : handle_(store) {}

  UniqueHandle<CloseCertStoreHandle> handle_;
};

// What a chain is checked against before it is trusted for TLS.
struct SslPolicy {
  enum class Peer : std::uint32_t { kClient = 1, kServer = 2 };

  Peer peer = Peer::kServer;
  const char16_t* server_name = nullptr;  // Null leaves the name unchecked.
  std::uint32_t flags = 0;                // Both the policy's flags and the checks to leave out.
};

// The way from a certificate to a root, or none when it could not be built.
class CertChain {
 public:
  // For the present time, from the system's stores and the store that the certificate is in.
  static CertChain Build(const Certificate& certificate);

  explicit operator bool() const { return static_cast<bool>(handle_); }

  // The certificate itself comes first.
  std::vector<Certificate> Certificates() const;
  // The CERT_TRUST_ bits.
  std::uint32_t ErrorStatus() const;
  std::uint32_t InfoStatus() const;

  // 0 for a chain that is trusted, else why it is not; nothing when the check could not be made.
  std::optional<std::uint32_t> VerifySslPolicy(const SslPolicy& policy) const;

 private:
  using Handle = UniqueHandle<FreeCertChainHandle>;
  Handle handle_;
};

}  // namespace corvane::platform
