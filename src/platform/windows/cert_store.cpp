/*
 * Opens, fills and searches certificate stores, whether they belong to the system, live in memory
 * or come out of a PKCS #7 or PFX blob. Each way of opening gives a CertStore that is empty on
 * failure, with the reason left in the thread's last error. Searches go through one helper, which
 * returns a certificate with its own reference. The import of a PFX also retries and cleans up
 * after itself under Wine.
 */
#include <new>

#include "platform/certificate.h"
#include "platform/windows/crypt32_api.h"
#include "platform/windows/system_library.h"

namespace corvane::platform {
namespace {

DWORD LocationFlag(StoreLocation location) {
  return location == StoreLocation::kCurrentUser ? CERT_SYSTEM_STORE_CURRENT_USER
                                                 : CERT_SYSTEM_STORE_LOCAL_MACHINE;
}

// The system only reads it, although its type does not say so.
CRYPT_DATA_BLOB BlobOf(std::span<const std::uint8_t> bytes) {
  return {static_cast<DWORD>(bytes.size()), const_cast<BYTE*>(bytes.data())};
}

// The search begins after `previous`, which it uses up.
Certificate Find(HCERTSTORE store, DWORD kind, const void* wanted, const CERT_CONTEXT* previous) {
  return Certificate(
      Crypt32().CertFindCertificateInStore(store, kCertEncoding, 0, kind, wanted, previous));
}

// Wine disregards PKCS12_NO_PERSIST_KEY: it saves the key in the user's default container, over
// the one that was there. The open context does not need that copy.
void DeleteStrayContainer(const Certificate& certificate) {
  const std::optional<CertificatePrivateKey> key = certificate.AcquirePrivateKey();
  char container[MAX_PATH] = {};
  char user[MAX_PATH] = {};
  DWORD container_size = sizeof(container);
  DWORD user_size = sizeof(user);
  // The default container bears the user's name, so only a key in a container of that name counts.
  // A failure of any of these calls leaves the container alone.
  const bool is_default =
      key &&
      CryptGetProvParam(key->provider.native_handle(), PP_CONTAINER,
                        reinterpret_cast<BYTE*>(container), &container_size, 0) &&
      GetUserNameA(user, &user_size) && std::string_view(container) == user;
  // A signature key in the container is somebody else's.
  if (is_default && !key->provider.GetKeyPair(KeySpec::kSignature)) {
    CryptoProvider::DeleteContainer({.name = container, .provider = kEnhancedRsaProvider});
  }
}

// What the enumeration's callback hands back to ListSystemStores through its untyped argument.
struct StoreNames {
  std::vector<std::u16string> names;
  bool out_of_memory = false;
};

// No exception may pass through the system's frames.
BOOL WINAPI OnSystemStore(const void* name, DWORD, CERT_SYSTEM_STORE_INFO*, void*, void* argument) {
  auto& found = *static_cast<StoreNames*>(argument);
  try {
    found.names.emplace_back(static_cast<const char16_t*>(name));
  } catch (const std::bad_alloc&) {
    found.out_of_memory = true;
  }
  // FALSE ends the enumeration, so ListSystemStores can throw from its own frame.
  return !found.out_of_memory;
}

}  // namespace

// With flags of 0, certificates that were taken from the store stay valid after it is closed.
void CloseCertStoreHandle(NativeHandle handle) noexcept {
  Crypt32().CertCloseStore(reinterpret_cast<HCERTSTORE>(handle), 0);
}

CertStore CertStore::OpenSystem(StoreLocation location, const char* name, StoreAccess access) {
  // Without the flag for existing stores, a mistyped name would create a new store instead of
  // failing.
  const DWORD flags = LocationFlag(location) | CERT_STORE_OPEN_EXISTING_FLAG |
                      (access == StoreAccess::kReadOnly ? CERT_STORE_READONLY_FLAG : 0);
  return CertStore(Crypt32().CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, flags, name));
}

CertStore CertStore::OpenMemory() {
  return CertStore(Crypt32().CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
}

CertStore CertStore::OpenPkcs7(std::span<const std::uint8_t> der) {
  const CRYPT_DATA_BLOB blob = BlobOf(der);
  return CertStore(Crypt32().CertOpenStore(CERT_STORE_PROV_PKCS7, kCertEncoding, 0, 0, &blob));
}

CertStore CertStore::ImportPfx(std::span<const std::uint8_t> der, const char16_t* password) {
  CRYPT_DATA_BLOB blob = BlobOf(der);
  CertStore store;
  // Under Wine an import fails, with ERROR_INVALID_PARAMETER, when another thread or process
  // deletes the default container in the middle of it.
  constexpr int kAttempts = 8;
  for (int i = 0; i < kAttempts; ++i) {
    // Set afresh in each round, or an ERROR_INVALID_PARAMETER from the round before could pass for
    // another collision. After a wrong password under Wine, ERROR_INVALID_DATA stands and the loop
    // ends at the first attempt.
    SetLastError(ERROR_INVALID_DATA);  // Wine sets none for a wrong password.
    store =
        CertStore(Crypt32().PFXImportCertStore(&blob, reinterpret_cast<const wchar_t*>(password),
                                               PKCS12_NO_PERSIST_KEY | CRYPT_EXPORTABLE));
    if (store || GetLastError() != ERROR_INVALID_PARAMETER) break;
  }
  if (!store || !RunsUnderWine()) return store;
  for (const Certificate& certificate : store.Certificates()) DeleteStrayContainer(certificate);
  return store;
}

std::optional<std::vector<std::u16string>> CertStore::ListSystemStores(StoreLocation location) {
  StoreNames found;
  const bool listed =
      Crypt32().CertEnumSystemStore(LocationFlag(location), nullptr, &found, OnSystemStore);
  // Tested before `listed`: stopping the callback makes the enumeration fail too, and the lack of
  // memory would be reported as an ordinary failure.
  if (found.out_of_memory) throw std::bad_alloc();
  if (!listed) return std::nullopt;
  return std::move(found.names);
}

// Returns the store's own copy, not the argument, or an empty certificate on failure. An equal
// certificate that is already there is replaced.
Certificate CertStore::Add(const Certificate& certificate) {
  const CERT_CONTEXT* copy = nullptr;
  Crypt32().CertAddCertificateContextToStore(
      handle_.as<HCERTSTORE>(), reinterpret_cast<const CERT_CONTEXT*>(certificate.handle()),
      CERT_STORE_ADD_REPLACE_EXISTING, &copy);
  return Certificate(copy);
}

std::vector<Certificate> CertStore::Certificates() const {
  std::vector<Certificate> all;
  const CERT_CONTEXT* previous = nullptr;
  // Each search frees the context it starts from, so it gets a duplicate and the list keeps its
  // own reference. With two certificates A and B, the searches start from null, a duplicate of A
  // and a duplicate of B, and the third finds nothing.
  while (Certificate next = Find(handle_.as<HCERTSTORE>(), CERT_FIND_ANY, nullptr, previous)) {
    const auto* context = reinterpret_cast<const CERT_CONTEXT*>(next.handle());
    all.push_back(std::move(next));
    previous = Crypt32().CertDuplicateCertificateContext(context);
    // A null start would begin again at the first certificate, and the loop would not end.
    if (previous == nullptr) break;
  }
  return all;
}

// Takes the encoded name, such as EncodeX500Name makes, and gives the first certificate whose
// whole subject equals it.
Certificate CertStore::FindBySubjectName(std::span<const std::uint8_t> name) const {
  const CERT_NAME_BLOB blob = BlobOf(name);
  return Find(handle_.as<HCERTSTORE>(), CERT_FIND_SUBJECT_NAME, &blob, nullptr);
}

// Gives the first certificate whose subject, as text, contains this one, in either case of
// letters.
Certificate CertStore::FindBySubjectPart(const char* text) const {
  return Find(handle_.as<HCERTSTORE>(), CERT_FIND_SUBJECT_STR_A, text, nullptr);
}

}  // namespace corvane::platform
