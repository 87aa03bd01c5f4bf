#include "net/tls/handshake.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/errors.h"
#include "net/tls/status_texts.h"
#include "platform/system.h"

namespace corvane {

using platform::kSecurityContinueNeeded;
using platform::kSecurityOk;
using platform::SecurityStatus;
using platform::TlsLeg;

int TlsHandshake::Start() {
  running_ = true;
  Tell("Starting secure channel handshake.");
  Str alpn = BuildAlpnBuffer(shared_.settings.alpn_extension);
  if (!alpn.empty() && !platform::OsVersion63OrLater()) {
    alpn.Clear();
    Tell(
        "WARNING: The ALPN extension is not supported on this system. The ALPN extension is only "
        "supported on Windows 8.1/Windows Server 2012 or later.");
  }

  const TlsCredentials& credentials = *shared_.credentials;
  const TlsLeg leg = platform::BeginTlsHandshake(credentials.handle, shared_.security_context,
                                                 shared_.server_name.c_str(), alpn.bytes());
  Tell(TlsProtocolsText(credentials.parameters.enabled_protocols));
  if (leg.status != kSecurityContinueNeeded || leg.token.empty()) {
    return FailWithReport(kTlsHandshakeFailed,
                          StrCat("error during handshake[1]: ", ErrorCodeHex(leg.status)));
  }

  if (const Str suites = TlsClientHelloText(leg.token); !suites.empty()) Tell(suites);
  writer_.SendRecordBytes(leg.token);
  Tell(StrCat("Sending ", leg.token.size(), " bytes of handshake data."));
  return kOk;
}

void TlsHandshake::Renegotiate() {
  running_ = true;
  certificate_shown_ = false;
}

int TlsHandshake::Continue(MutableBytes& input) {
  bool asked_for_certificate = false;
  while (true) {
    const std::size_t size_before = input.size();
    SecurityStatus status = kSecurityOk;
    RETURN_IF_ERROR(HandshakeStep(input, status));
    if (status == kSecurityOk) return Complete();

    // Called again, the package goes on without a certificate of ours.
    if (status == platform::kTlsCertificateRequested &&
        !std::exchange(asked_for_certificate, true)) {
      Tell("Client certificate requested from server.");
    } else if (input.empty() || input.size() == size_before) {
      return kOk;
    }
  }
}

int TlsHandshake::HandshakeStep(MutableBytes& input, SecurityStatus& status) {
  // These come first, since the package may overwrite its input.
  const std::optional<ServerHello> hello = ParseServerHello(input);
  const std::optional<CertificateReport> certificate =
      shared_.settings.parse_server_cert ? ParseServerCertificateMessage(input) : std::nullopt;

  const TlsLeg leg =
      platform::ContinueTlsHandshake(shared_.credentials->handle, shared_.security_context, input);
  status = leg.status;
  if (status == platform::kTlsIncompleteMessage) return kOk;

  if (status == kSecurityOk || status == kSecurityContinueNeeded ||
      (status < 0 && leg.tells_peer)) {
    if (hello) NoteServerHello(*hello);
    if (!leg.token.empty()) {
      writer_.SendRecordBytes(leg.token);
      Tell(StrCat("Sending ", leg.token.size(), " handshake bytes."));
    }
  }
  if (status < 0) {
    return FailWithReport(kTlsHandshakeFailed,
                          StrCat("error during handshake[2]: ", ErrorCodeHex(status)));
  }
  input = input.last(std::min(leg.unused, input.size()));
  return certificate ? ShowParsedCertificate(*certificate) : kOk;
}

void TlsHandshake::NoteServerHello(const ServerHello& hello) {
  alpn_ = hello.alpn;
  for (const SmallStr& line : TlsServerHelloText(hello)) Tell(line);
}

int TlsHandshake::ShowParsedCertificate(const CertificateReport& certificate) {
  // A package that takes one record at a time is offered the later ones more than once.
  if (std::exchange(certificate_shown_, true)) return kOk;
  bool accept = false;
  shared_.link->FireTlsCertCheck(certificate, accept);
  return accept ? kOk : RejectCertificate();
}

int TlsHandshake::Complete() {
  if (!AcceptsServerCertificate()) return RejectCertificate();
  if (!writer_.QueryStreamSizes()) {
    return FailWithReport(kOutOfMemory, "Out of memory. Aborting connection...");
  }
  running_ = false;
  return kOk;
}

bool TlsHandshake::AcceptsServerCertificate() {
  platform::Certificate certificate;
  const SecurityStatus status =
      platform::QueryTlsServerCertificate(shared_.security_context, certificate);
  if (!certificate) {
    shared_.link->ReportError(
        kTlsCertificateMissing,
        StrCat("can't find server certificate (error ", ErrorCodeHex(status), ')'));
    return false;
  }
  const platform::Certificate& trusted = shared_.trusted_certificate;
  if (trusted && ByteView(trusted.Encoded()) == ByteView(certificate.Encoded())) return true;

  CertificateReport report;
  const std::uint32_t verdict =
      VerifyServerChain(certificate, shared_.server_name, shared_.settings, report);
  bool accept = verdict == 0;
  if (!accept) {
    shared_.link->ReportError(
        kTlsCertificateRejected,
        StrCat("error verifying server certificate: ", ErrorCodeHex(verdict)));
  }
  shared_.link->FireTlsCertCheck(report, accept);
  return accept;
}

int TlsHandshake::RejectCertificate() {
  Tell("Server certificate verification failed. Aborting connection...");
  return error_.Fail(kTlsHandshakeFailed,
                     "Server certificate verification failed. Connection aborted.");
}

int TlsHandshake::FailWithReport(int code, std::string_view text) {
  shared_.link->ReportError(code, text);
  return error_.Fail(code, text);
}

}  // namespace corvane
