// The settings and the store actions.

#include "core/hex.h"
#include "core/scope_guard.h"
#include "core/setting.h"
#include "core/wide_text.h"
#include "keys/cert_handler.h"
#include "keys/certificate_text.h"

namespace corvane {
namespace {

using platform::Certificate;
using platform::StoreLocation;

ListedCertificate Describe(const Certificate& certificate) {
  return {.pem = CertificateToPem(certificate),
          .subject = Str(certificate.Subject()),
          .issuer = Str(certificate.Issuer()),
          .serial_number = ToHex(ReversedBytes(certificate.SerialNumber()))};
}

template <typename... Pieces>
Str ListingLine(const ListedCertificate& certificate, const Pieces&... last_columns) {
  return StrCat(certificate.subject, '\t', certificate.issuer, '\t', certificate.serial_number,
                '\t', last_columns..., "\r\n");
}

}  // namespace

int CertHandler::Config(const ConfigItem& item, Str& answer) {
  const auto refuse = [](std::string_view) { return kRefused; };
  const Setting settings[] = {
      QuerySetting("CertSubjectAltName", [&] { return SubjectAltName(); }).SetBy(refuse),
      QuerySetting("CertFriendlyName", [&] { return FriendlyName(); }).SetBy(refuse),
      QuerySetting("CertIsGenerated", [&] { return TrueOrFalse(is_carrier()); }),
      QuerySetting("ExportedCert", [] { return ""; }),  // No operation exports one.
  };
  if (const Setting* row = FindSetting(settings, item)) return row->Apply(item, answer);
  if (const std::optional<int> code = settings_.Config(item, answer, error())) return *code;
  return ComponentRoot::Config(item, answer);
}

int CertHandler::RunStoreAction(StoreAction action) {
  listing_.Clear();
  if (action == StoreAction::kInterrupt) action_running_ = false;
  if (action_running_) return Fail(kBusy, "Busy performing current action.");

  const ScopedValue running(action_running_, true);
  switch (action) {
    case StoreAction::kListUserStores:
      return ListStores(StoreLocation::kCurrentUser);
    case StoreAction::kListMachineStores:
      return ListStores(StoreLocation::kLocalMachine);
    case StoreAction::kListCertificates:
      return ListCertificates();
    case StoreAction::kListChain:
      return ListChain();
    case StoreAction::kInterrupt:
      break;
  }
  return kOk;
}

int CertHandler::ListStores(StoreLocation location) {
  const auto names = platform::CertStore::ListSystemStores(location);
  if (!names) {
    return Fail(kStoreListFailed, "Error enumerating certificate stores", LastErrorParen());
  }
  for (const std::u16string& wide_name : *names) {
    if (!action_running_) return FillErrorText(kInterrupted);
    Str name;
    RETURN_IF_ERROR(StrFromWide(name, wide_name, kAnsiCodePage));
    StrAppend(listing_, name, "\r\n");
    if (listener_ != nullptr) listener_->OnStoreListed(name);
  }
  return kOk;
}

int CertHandler::ListCertificates() {
  OpenedStore store;
  if (OpenStore(store) != kOk || !store.certificates) {
    return Fail(kCertStoreFailed, "The certificate store could not be opened.", LastErrorParen());
  }
  for (const Certificate& certificate : store.certificates.Certificates()) {
    if (!action_running_) return FillErrorText(kInterrupted);
    const ListedCertificate listed = Describe(certificate);
    const bool has_private_key = certificate.HasPrivateKey();
    listing_.Append(ListingLine(listed, has_private_key ? '1' : '0'));
    if (listener_ != nullptr) listener_->OnCertListed(listed, has_private_key);
  }
  return kOk;
}

int CertHandler::ListChain() {
  if (!certificate_) {
    return Fail(kCertificateNotFound, "A certificate must be specified prior to this operation.");
  }
  const auto chain = platform::CertChain::Build(certificate_);
  if (!chain) return Fail(kCertChainFailed, "Can't get certificate chain", LastErrorParen());

  const std::uint32_t errors = chain.ErrorStatus();
  const std::uint32_t info = chain.InfoStatus();
  for (const Certificate& certificate : chain.Certificates()) {
    if (!action_running_) return FillErrorText(kInterrupted);
    const ListedCertificate listed = Describe(certificate);
    listing_.Append(ListingLine(listed, ErrorCodeHex(errors), '\t', ErrorCodeHex(info)));
    if (listener_ != nullptr) listener_->OnChainCertFound(listed, errors, info);
  }
  return kOk;
}

}  // namespace corvane
