// Certificates and memory stores over libcrypto. The only system store is an empty "MY", and no
// chain is trusted.

#include "platform/certificate.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>

#include "platform/code_page.h"

namespace corvane::platform {
namespace {

// The codes down to kBadEncoding go to FailWith. The two after them are answers of CertChain and
// are returned as values, not set as the system error.
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kInvalidPassword = 86;
constexpr std::uint32_t kNotFound = 0x80092004;
constexpr std::uint32_t kNoKeyProperty = 0x8009200B;
constexpr std::uint32_t kInvalidName = 0x80092023;
constexpr std::uint32_t kBadEncoding = 0x8009310B;
constexpr std::uint32_t kUntrustedRoot = 0x800B0109;
constexpr std::uint32_t kUntrustedRootStatus = 0x20;

using Bytes = std::vector<std::uint8_t>;

// The deleter is a stateless lambda type, so an Owned is built from the bare pointer alone, and a
// null pointer is never passed to Free.
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* object) { Free(object); })>;

// One decoded certificate. All duplicates of a handle see the same Entry, so a key that is
// attached through one of them shows in all. The views that Certificate returns point into it and
// last until the last duplicate is freed.
struct Entry {
  Owned<X509, X509_free> x509;
  Bytes der;
  Bytes serial_number;
  std::string key_oid;
  Bytes key_parameters;
  CryptoProvider key_provider;
  KeySpec key_spec = KeySpec::kKeyExchange;
};

// What the handles point to. Duplicates share their entry.
using SharedEntry = std::shared_ptr<Entry>;
using List = std::vector<Certificate>;

// The handle is the address of a shared_ptr on the heap, one for each Certificate object. The
// certificate must not be empty, since the address is dereferenced unchecked.
SharedEntry& EntryOf(const Certificate& certificate) {
  return *reinterpret_cast<SharedEntry*>(certificate.handle());
}

X509* X509Of(const Certificate& certificate) { return EntryOf(certificate)->x509.get(); }

template <typename Result>
Result FailWith(std::uint32_t error) {
  // Drops what libcrypto has queued for this failure, so that a later look at the queue does not
  // find an old error.
  ERR_clear_error();
  SetLastSystemError(error);
  return {};
}

// Returns the DER form, or no bytes if the object cannot be encoded: a negative length from i2d
// counts as 0.
template <typename T>
Bytes Encode(const T* object, int (*i2d)(const T*, std::uint8_t**)) {
  Bytes der(std::max(i2d(object, nullptr), 0));
  // i2d moves the pointer that it is given past what it wrote, so it gets a copy of the start. The
  // first call, with null, only measures.
  std::uint8_t* end = der.data();
  if (!der.empty()) i2d(object, &end);
  return der;
}

// Returns a new object that the caller must free, or null for empty or malformed input. Bytes
// after the first complete object are not an error.
template <typename T>
T* Parse(std::span<const std::uint8_t> der, T* (*d2i)(T**, const std::uint8_t**, long)) {
  const std::uint8_t* next = der.data();
  return der.empty() ? nullptr : d2i(nullptr, &next, static_cast<long>(der.size()));
}

// A view into the string, valid as long as the object that holds it.
std::span<const std::uint8_t> BytesOf(const ASN1_STRING* string) {
  return {ASN1_STRING_get0_data(string), static_cast<std::size_t>(ASN1_STRING_length(string))};
}

std::string OidText(const ASN1_OBJECT* oid) {
  char text[128] = {};
  // The last argument asks for dotted numbers even where libcrypto knows a name, so an RSA key
  // gives "1.2.840.113549.1.1.1" and not "rsaEncryption".
  OBJ_obj2txt(text, sizeof(text), oid, 1);
  return text;
}

// What `write` puts into a BIO.
template <typename Write>
Bytes Collect(Write write) {
  const Owned<BIO, BIO_vfree> bio(BIO_new(BIO_s_mem()));
  write(bio.get());
  std::uint8_t* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  // The bytes belong to the BIO and are copied out here, before it is freed.
  return {data, data + size};
}

std::string NameText(const X509_NAME* name) {
  const Bytes text = Collect([&](BIO* bio) {
    // Gives text such as "CN=host, O=Example" in UTF-8. FindBySubjectPart searches this form.
    X509_NAME_print_ex(bio, name, 0, XN_FLAG_SEP_CPLUS_SPC | ASN1_STRFLGS_UTF8_CONVERT);
  });
  return {text.begin(), text.end()};
}

// Adds a fresh decoding of each certificate, so the stack stays the caller's to free. A null stack
// has a count of -1 and adds nothing.
void AddAll(CertStore& store, const STACK_OF(X509) * certificates) {
  for (int i = 0; i < sk_X509_num(certificates); ++i) {
    store.Add(Certificate::Decode(Encode(sk_X509_value(certificates, i), i2d_X509)));
  }
}

// Only an RSA key can be had, as under Wine.
bool AttachRsaKey(Certificate certificate, const EVP_PKEY* key) {
  const Bytes blob = Collect([&](BIO* bio) { i2b_PrivateKey_bio(bio, key); });
  const CryptoProvider provider = CryptoProvider::OpenEphemeral(ProviderType::kRsaFull);
  // A key that is not RSA ends here: either it has no blob form, or the import refuses it as the
  // wrong kind for an RSA provider. The blob names the key exchange algorithm, so the import files
  // the pair under the same KeySpec that is attached. The certificate keeps its own reference to
  // the provider, which therefore outlives this function.
  return provider.ImportKey(blob, KeyExport::kAllowed) &&
         certificate.AttachPrivateKey(provider, KeySpec::kKeyExchange);
}

// Returns a duplicate of the first match in the order of adding, or an empty certificate with
// kNotFound as the system error.
template <typename Predicate>
Certificate Find(const List& list, Predicate matches) {
  const auto found = std::ranges::find_if(list, matches);
  return found != list.end() ? found->Duplicate() : FailWith<Certificate>(kNotFound);
}

List DuplicateAll(const List& list) {
  List copy;
  for (const Certificate& certificate : list) copy.push_back(certificate.Duplicate());
  return copy;
}

}  // namespace

// Gives up one reference. The Entry itself goes with the last duplicate.
void FreeCertificateHandle(NativeHandle handle) noexcept {
  delete reinterpret_cast<SharedEntry*>(handle);
}

void CloseCertStoreHandle(NativeHandle handle) noexcept { delete reinterpret_cast<List*>(handle); }

// A chain is a List on the heap just as a store is, so the same delete fits both.
void FreeCertChainHandle(NativeHandle handle) noexcept { CloseCertStoreHandle(handle); }

// Reads "CN=host, O=Example" as CN with "host" and O with "Example", in that order. There is no
// quoting, so a comma ends a value wherever it stands. Empty text gives an empty name, and a
// trailing comma is accepted.
std::optional<Bytes> EncodeX500Name(const char* text) {
  const Owned<X509_NAME, X509_NAME_free> name(X509_NAME_new());
  std::istringstream rest(text);
  for (std::string field, value; std::getline(rest >> std::ws, field, '=');) {
    // A field with nothing after it, as in "CN=" or "CN=host,junk", fails at the second getline;
    // an unknown field or a value it cannot take fails in libcrypto. The arguments -1, -1 and 0
    // mean: measure the value, append it, and start a new relative name.
    if (!std::getline(rest, value, ',') ||
        !X509_NAME_add_entry_by_txt(name.get(), field.c_str(), MBSTRING_UTF8,
                                    reinterpret_cast<const std::uint8_t*>(value.c_str()), -1, -1,
                                    0)) {
      return FailWith<std::optional<Bytes>>(kInvalidName);
    }
  }
  return Encode(name.get(), i2d_X509_NAME);
}

Certificate Certificate::Decode(std::span<const std::uint8_t> der) {
  auto entry = std::make_shared<Entry>();
  entry->x509.reset(Parse(der, d2i_X509));
  if (!entry->x509) return FailWith<Certificate>(kBadEncoding);
  // Encoded anew and not copied from the input, so that bytes after the certificate do not become
  // part of it.
  entry->der = Encode(entry->x509.get(), i2d_X509);
  const auto serial_number = BytesOf(X509_get0_serialNumber(entry->x509.get()));
  // libcrypto keeps the number with its highest byte first, and CryptoAPI gives the lowest first:
  // 01 02 03 is stored as 03 02 01.
  entry->serial_number.assign(serial_number.rbegin(), serial_number.rend());

  // Borrowed from the certificate, so it must not be freed.
  X509_ALGOR* algorithm = nullptr;
  X509_PUBKEY_get0_param(nullptr, nullptr, nullptr, &algorithm,
                         X509_get_X509_PUBKEY(entry->x509.get()));
  entry->key_oid = OidText(algorithm->algorithm);
  // The parameters keep their tag and length: an RSA key's NULL is stored as 05 00. If the field
  // is absent, key_parameters stays empty, which is a different case.
  if (algorithm->parameter) entry->key_parameters = Encode(algorithm->parameter, i2d_ASN1_TYPE);
  return Certificate(new SharedEntry(std::move(entry)));
}

Certificate Certificate::Duplicate() const {
  // An empty certificate has no entry to share, so its duplicate is empty too.
  return Certificate(*this ? new SharedEntry(EntryOf(*this)) : nullptr);
}

std::span<const std::uint8_t> Certificate::Encoded() const { return EntryOf(*this)->der; }

std::string Certificate::Subject() const { return NameText(X509_get_subject_name(X509Of(*this))); }

std::string Certificate::Issuer() const { return NameText(X509_get_issuer_name(X509Of(*this))); }

std::span<const std::uint8_t> Certificate::SerialNumber() const {
  return EntryOf(*this)->serial_number;
}

CertificatePublicKey Certificate::PublicKey() const {
  const Entry& entry = *EntryOf(*this);
  // The key bits are the content of the bit string, without the leading count of unused bits that
  // DER has.
  return {entry.key_oid, entry.key_parameters, BytesOf(X509_get0_pubkey_bitstr(entry.x509.get()))};
}

// Compares OIDs as dotted text, so `oid` must be in that form. The first match wins, and its value
// is the content of the extension's octet string. Finding none sets no system error.
std::optional<std::span<const std::uint8_t>> Certificate::FindExtension(
    std::string_view oid) const {
  for (int i = 0; i < X509_get_ext_count(X509Of(*this)); ++i) {
    X509_EXTENSION* extension = X509_get_ext(X509Of(*this), i);
    if (OidText(X509_EXTENSION_get_object(extension)) == oid) {
      return BytesOf(X509_EXTENSION_get_data(extension));
    }
  }
  return std::nullopt;
}

std::u16string Certificate::FriendlyName() const { return {}; }

bool Certificate::HasPrivateKey() const { return static_cast<bool>(EntryOf(*this)->key_provider); }

std::optional<CertificatePrivateKey> Certificate::AcquirePrivateKey() const {
  if (!HasPrivateKey()) return FailWith<std::optional<CertificatePrivateKey>>(kNoKeyProperty);
  const Entry& entry = *EntryOf(*this);
  // Share counts one more reference, so the provider that is returned remains usable after the
  // certificate is gone.
  return {{CryptoProvider::Share(entry.key_provider.native_handle()), entry.key_spec}};
}

// Changes the shared Entry, so duplicates made earlier, including those in a store, have the key
// from now on. A key attached before is replaced.
bool Certificate::AttachPrivateKey(const CryptoProvider& provider, KeySpec spec) {
  EntryOf(*this)->key_provider = CryptoProvider::Share(provider.native_handle());
  EntryOf(*this)->key_spec = spec;
  return true;
}

bool Certificate::HasCngKey() const { return false; }

std::optional<std::size_t> Certificate::SignWithCngKey(std::span<const std::uint8_t>,
                                                       std::span<std::uint8_t>) const {
  return FailWith<std::optional<std::size_t>>(kNoKeyProperty);
}

CertStore CertStore::OpenSystem(StoreLocation, const char* name, StoreAccess) {
  // The name is compared without regard to case. Each call makes a new list, so what is added to
  // one "MY" is not there when it is opened again.
  return strcasecmp(name, "MY") == 0 ? OpenMemory() : FailWith<CertStore>(kFileNotFound);
}

CertStore CertStore::OpenMemory() { return CertStore(new List); }

CertStore CertStore::OpenPkcs7(std::span<const std::uint8_t> der) {
  const Owned<PKCS7, PKCS7_free> message(Parse(der, d2i_PKCS7));
  // The type alone does not prove that there is content, so the pointer is checked before the
  // certificates are read through it.
  if (!message || !PKCS7_type_is_signed(message.get()) || message->d.sign == nullptr) {
    return FailWith<CertStore>(kBadEncoding);
  }
  CertStore store = OpenMemory();
  AddAll(store, message->d.sign->cert);
  return store;
}

CertStore CertStore::ImportPfx(std::span<const std::uint8_t> der, const char16_t* password) {
  const Owned<PKCS12, PKCS12_free> pfx(Parse(der, d2i_PKCS12));
  if (!pfx) return FailWith<CertStore>(kBadEncoding);
  // No password and an empty one are treated alike.
  const std::u16string_view wide = password != nullptr ? password : u"";
  // A UTF-16 unit needs at most 3 bytes of UTF-8, and a surrogate pair 4 for its two units, so the
  // text always fits and the resize cuts it to its true length.
  std::string utf8(3 * wide.size(), '\0');
  if (!wide.empty()) utf8.resize(FromUtf16(kUtf8CodePage, wide, utf8));

  EVP_PKEY* key = nullptr;
  X509* own = nullptr;
  STACK_OF(X509)* others = nullptr;
  // Whatever stops the parsing after the outer structure was read is reported as a wrong password.
  if (!PKCS12_parse(pfx.get(), utf8.c_str(), &key, &own, &others)) {
    return FailWith<CertStore>(kInvalidPassword);
  }
  CertStore store = OpenMemory();
  AddAll(store, others);
  // Add returns a duplicate of what it stored, so attaching the key to it reaches the store's own
  // certificate through the shared Entry. This certificate comes after the others in the store.
  const bool has_key =
      own != nullptr && AttachRsaKey(store.Add(Certificate::Decode(Encode(own, i2d_X509))), key);
  // The store holds decodings of its own, so all that PKCS12_parse handed over is freed on success
  // and failure alike. Each of these calls accepts null.
  EVP_PKEY_free(key);
  X509_free(own);
  sk_X509_pop_free(others, X509_free);
  // Without a certificate that has an RSA key the whole import fails, even if other certificates
  // were read. The move is needed because a conditional expression does not move a local by
  // itself.
  return has_key ? std::move(store) : FailWith<CertStore>(kBadEncoding);
}

std::optional<std::vector<std::u16string>> CertStore::ListSystemStores(StoreLocation) {
  return {{std::u16string(u"My")}};
}

// Stores one duplicate and returns another. Both share the caller's Entry.
Certificate CertStore::Add(const Certificate& certificate) {
  return handle_.as<List*>()->emplace_back(certificate.Duplicate()).Duplicate();
}

// The list is a snapshot: later calls of Add do not change it, but a key attached later does show
// in its certificates.
List CertStore::Certificates() const { return DuplicateAll(*handle_.as<List*>()); }

Certificate CertStore::FindBySubjectName(std::span<const std::uint8_t> name) const {
  return Find(*handle_.as<List*>(), [&](const Certificate& certificate) {
    const X509_NAME* subject = X509_get_subject_name(X509Of(certificate));
    // Compares encodings byte for byte, so names that read the same but differ in case or string
    // type do not match.
    return std::ranges::equal(Encode(subject, i2d_X509_NAME), name);
  });
}

Certificate CertStore::FindBySubjectPart(const char* text) const {
  return Find(*handle_.as<List*>(), [&](const Certificate& certificate) {
    // Ignores case and searches the whole text, labels included: "o=ex" finds "CN=host,
    // O=Example". Empty text matches the first certificate.
    return strcasestr(certificate.Subject().c_str(), text) != nullptr;
  });
}

// The chain is the certificate alone. No issuer is looked for, whatever the stores hold.
CertChain CertChain::Build(const Certificate& certificate) {
  CertChain chain;
  chain.handle_ = Handle(new List);
  chain.handle_.as<List*>()->push_back(certificate.Duplicate());
  return chain;
}

List CertChain::Certificates() const { return DuplicateAll(*handle_.as<List*>()); }

std::uint32_t CertChain::ErrorStatus() const { return kUntrustedRootStatus; }

std::uint32_t CertChain::InfoStatus() const { return 0; }

std::optional<std::uint32_t> CertChain::VerifySslPolicy(const SslPolicy&) const {
  return kUntrustedRoot;
}

}  // namespace corvane::platform
