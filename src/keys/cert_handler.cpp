// Selecting a certificate or an own key.

#include "keys/cert_handler.h"

#include <utility>

#include "keys/certificate_text.h"

namespace corvane {
namespace {

using platform::Certificate;
using platform::CertStore;

constexpr std::string_view kAnySubject = "*";
constexpr std::string_view kCommonNamePrefix = "CN=";

template <typename Predicate>
Certificate FindFirst(const CertStore& store, Predicate matches) {
  for (Certificate& certificate : store.Certificates()) {
    if (matches(certificate)) return std::move(certificate);
  }
  return {};
}

// Tries the encoded name, then the text, then any part of it. A PFX holds its key's issuers too,
// and there "*" passes over them.
Certificate FindCertBySubject(const CertStore& store, CertStoreType type, const Str& subject) {
  if (!subject.view().starts_with(kAnySubject)) {
    const auto name = platform::EncodeX500Name(subject.c_str());
    if (Certificate found = name ? store.FindBySubjectName(*name) : Certificate()) return found;
  }
  const bool is_pfx = type == CertStoreType::kPfxFile || type == CertStoreType::kPfxBytes;
  Certificate found = FindFirst(store, [&](const Certificate& certificate) {
    if (subject != kAnySubject) return subject == certificate.Subject();
    return !is_pfx || certificate.HasPrivateKey();
  });
  return found ? std::move(found) : store.FindBySubjectPart(subject.c_str());
}

bool HasSameKey(const Certificate& one, const Certificate& other) {
  const platform::CertificatePublicKey mine = one.PublicKey();
  const platform::CertificatePublicKey theirs = other.PublicKey();
  return mine.algorithm == theirs.algorithm && ByteView(mine.key) == theirs.key;
}

// The store's own copy of the certificate, which may have a private key. The key of a key file
// signs for any certificate of that key, so that one that a peer knows may take the place of the
// file's own certificate or carrier.
Certificate FindCopy(OpenedStore& store, const Certificate& wanted) {
  Certificate copy = FindFirst(store.certificates, [&](const Certificate& certificate) {
    return ByteView(certificate.Encoded()) == wanted.Encoded();
  });
  const auto same_key = [&](const Certificate& own) { return HasSameKey(own, wanted); };
  if (copy || !store.key_provider || !FindFirst(store.certificates, same_key)) return copy;

  copy = wanted.Duplicate();
  if (!copy.AttachPrivateKey(store.key_provider, store.key_spec)) return {};
  store.is_carrier = false;
  return copy;
}

Str LastErrorHex() { return ErrorCodeHex(platform::LastSystemError()); }

}  // namespace

int CertHandler::SetStore(ByteView source) {
  store_source_.AssignBytes(source);
  ClearFields();
  return LoadCertificate();
}

int CertHandler::SelectSubject(std::string_view subject) {
  int code = SetCertSubject(subject);
  if (subject_.empty() && subject.starts_with(kCommonNamePrefix)) {
    // "CN=" alone leaves the empty subject, which selects nothing and is no failure.
    code = SetCertSubject(subject.substr(kCommonNamePrefix.size()));
  }
  subject_text_ = subject_;
  return code;
}

int CertHandler::SetEncoded(ByteView encoded) {
  Certificate given;
  ClearError();
  const int code = DecodeCertificate(encoded, PemLabel::kOptional, given, error());
  // A carrier is made anew each time that its file is read, so the one that is given back stays.
  if (is_carrier() && given && ByteView(given.Encoded()) == certificate_.Encoded()) return kOk;
  DropSelection();
  certificate_ = std::move(given);
  if (store_source_.empty() && certificate_) return kOk;

  subject_.Clear();
  if (certificate_ && FindCertByEncoded()) return kOk;
  ClearFields();
  store_source_.Clear();
  return code;
}

void CertHandler::ResetSelection() {
  DropSelection();
  ClearFields();
  store_source_ = kDefaultStore;
  store_type_ = CertStoreType::kUser;
  store_password_.Clear();
  subject_.Clear();
}

void CertHandler::ClearFields() {
  subject_text_.Clear();
  issuer_text_.Clear();
  encoded_text_.Clear();
  settings_.per_certificate = {};
  action_running_ = false;
  listing_.Clear();
}

void CertHandler::DropSelection() {
  certificate_ = {};
  store_ = {};
}

int CertHandler::OpenStore(OpenedStore& out) {
  ClearError();
  platform::SetLastSystemError(0);
  const StoreOptions options{.password = store_password_, .own_dsa = own_dsa_};
  set_error_code(OpenCertStore(store_type_, store_source_, options, out, error()));
  if (error_code() == kOk) return kOk;
  if (!error().empty()) return kCertStoreFailed;
  return Fail(kCertStoreFailed, "The certificate store could not be opened (", LastErrorHex(),
              ").");
}

int CertHandler::SetCertSubject(std::string_view subject) {
  subject_ = subject;
  RETURN_IF_ERROR(LoadCertificate());
  if (subject.empty() || certificate_ || HasOwnKey()) return kOk;
  return Fail(kCertificateNotFound, "Cannot find specified certificate.");
}

// A subject that finds nothing is forgotten, and is no failure here.
int CertHandler::LoadCertificate() {
  DropSelection();
  if (store_source_.empty() || subject_.empty()) return kOk;
  OpenedStore store;
  RETURN_IF_ERROR(OpenStore(store));

  if (store.certificates) {
    if (store.has_single_entry) subject_ = kAnySubject;
    certificate_ = FindCertBySubject(store.certificates, store_type_, subject_);
    if (!TakeSubjectOf(certificate_)) return kOk;
  }
  store_ = std::move(store);
  return kOk;
}

// Exchanges the selection for the store's copy, which may have a private key. It is false when the
// store lacks one. A store that cannot be opened says nothing against the selection, and neither
// does one that is only an own key, which stays.
bool CertHandler::FindCertByEncoded() {
  OpenedStore store;
  if (OpenStore(store) != kOk) return true;
  if (store.certificates) {
    Certificate copy = FindCopy(store, certificate_);
    if (!TakeSubjectOf(copy)) return false;
    certificate_ = std::move(copy);
  }
  store_ = std::move(store);
  return true;
}

// Records the outcome of a search, and returns whether it found anything.
bool CertHandler::TakeSubjectOf(const Certificate& found) {
  if (!found) error().Set("The certificate could not be found (", LastErrorHex(), ").");
  subject_ = found ? found.Subject() : "";
  return static_cast<bool>(found);
}

}  // namespace corvane
