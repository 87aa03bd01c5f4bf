// TlsClient with TLS on: how a session begins and ends, and what the level does for it.

#include <utility>

#include "keys/cert_handler.h"
#include "net/tls/credentials.h"
#include "net/tls/tls_session.h"
#include "net/tls_client.h"

namespace corvane {
namespace {

// What stands for the package's status when the handshake ended without its having failed.
constexpr platform::SecurityStatus kNoHandshakeStatus = -1;

}  // namespace

struct TlsClient::TlsMemory {
  CertHandler client_certificate;
  platform::Certificate trusted_certificate;
  TlsCredentialCache cache;
};

TlsClient::TlsClient() = default;

TlsClient::~TlsClient() = default;

TlsClient::TlsMemory& TlsClient::tls_memory() {
  if (!tls_memory_) tls_memory_ = std::make_unique<TlsMemory>();
  return *tls_memory_;
}

CertHandler& TlsClient::TlsClientCertificate() { return tls_memory().client_certificate; }

void TlsClient::TrustServerCertificate(platform::Certificate certificate) {
  tls_memory().trusted_certificate = std::move(certificate);
}

const platform::SecurityContext* TlsClient::GetSecurityContext() const {
  return tls_session_ ? &tls_session_->context() : nullptr;
}

Str TlsClient::NegotiatedAlpn() const { return tls_session_ ? tls_session_->alpn() : Str(); }

bool TlsClient::IsEstablished() const { return tls_session_->established(); }

bool TlsClient::IsNegotiating() const { return tls_session_ && tls_session_->negotiating(); }

int TlsClient::SetTlsEnabled(bool on) {
  if (on && !tls_enabled_) RETURN_IF_ERROR(RefuseWhileConnected());
  tls_enabled_ = on;
  const auto session = tls_session_;
  if (on || !session) return kOk;

  if (session->established() && !session->negotiating()) {
    session->Stop();
  } else {
    session->End();
    Disconnect();
  }
  return kOk;
}

void TlsClient::StopSSL() {
  const auto session = tls_session_;
  if (!session) return;
  if (tls_settings().gracefully_shut_down && session->established() && !session->negotiating()) {
    return session->StopGracefully();
  }
  IgnoreError(SetTlsEnabled(false));
}

// The server's close of the session is what switches TLS off at the end of a graceful stop.
void TlsClient::OnTlsStopped() {
  tls_enabled_ = false;
  DropSession();
}

int TlsClient::ConnectSecurely() {
  RETURN_IF_ERROR(RefuseWhileConnected());
  TlsMemory& memory = tls_memory();
  RETURN_IF_ERROR(memory.cache.AcquireCredentials(platform::SecurityRole::kClient, tls_settings(),
                                                  memory.client_certificate.certificate(),
                                                  error()));
  auto session = std::make_shared<TlsSession>(TlsSessionContext{
      .link = this,
      .settings = tls_settings(),
      .server_name = remote_host(),
      .trusted_certificate = memory.trusted_certificate,
      .credentials = memory.cache.credentials(),
  });
  FireTlsStatusText("Attempting to connect to server.");
  RETURN_IF_ERROR(ConnectSocket());
  tls_session_ = std::move(session);
  return kOk;
}

void TlsClient::OnSecureSocketConnected(int code) {
  const auto session = tls_session_;
  if (code != kOk) {
    session->End();
    tls_memory().cache.FreeCredentials();
    ReportConnectStep(code);
    ReportLinkStep("Connection to host failed.", code);
    return ReportConnected(code);
  }
  // What came behind a proxy's reply must not pass for plaintext.
  const Str early(ByteView(received().TakeChunk()).text());
  AsReceivePath([&] {
    ReportConnectStep(kOk);
    session->StartHandshake();
    session->OnWireData(early);
  });
}

void TlsClient::OnHandshakeComplete() {
  ReportLinkStep("SSL handshake complete.", kOk);
  if (IsConnected()) ReportConnected(kOk);
  ReportReadyToSend();
}

// Inside the receive path, where Disconnect only takes note.
void TlsClient::OnHandshakeFailed(int code, std::string_view text) {
  const bool renegotiating = tls_session_->established();
  tls_session_->End();
  error().Set(text);
  Disconnect(renegotiating ? code : kOk);
  if (!renegotiating) ReportHandshakeFailure(code, code, text);
}

void TlsClient::ReportHandshakeFailure(int step_code, int code, std::string_view text) {
  error().Set(text);
  ReportLinkStep("SSL handshake failed.", step_code);
  ReportConnected(code);
}

bool TlsClient::TakeWireData(ByteView bytes) {
  const auto session = tls_session_;
  if (!session) return false;
  NoteActivity();
  session->OnWireData(bytes);
  return true;
}

void TlsClient::DeliverPlaintext(ByteView bytes) {
  received().Put(bytes);
  DeliverLines();
}

void TlsClient::TracePlaintext(TrafficDirection direction, ByteView bytes) {
  TraceData(direction, bytes);
}

int TlsClient::SendSecurely(ByteView bytes, std::size_t& sent) {
  ClearError();
  sent = 0;
  if (!bytes.empty() && !IsConnected()) return platform::kSocketNotConnected;
  const auto session = tls_session_;
  RETURN_IF_ERROR(session->Send(bytes, sent, error()));
  // Only now, since what the host sent between two records would land inside these bytes.
  if (sent > 0) AnnounceReadyToSend();
  return kOk;
}

int TlsClient::SendWireData(ByteView bytes, std::size_t& sent) { return SendUntraced(bytes, sent); }

int TlsClient::FlushRecords() {
  const auto session = tls_session_;
  return session ? session->Flush() : kOk;
}

int TlsClient::FlushOutput() {
  while (GetTimeout() != 0 && IsConnected() && FlushRecords() == platform::kSocketWouldBlock) {
    RETURN_IF_ERROR(WaitForEvents());
  }
  return kOk;
}

int TlsClient::DisconnectSecurely() {
  if (!IsConnected()) {
    tls_session_->End();
    Disconnect();
    return kOk;
  }
  if (socket_options().linger() && FlushRecords() == platform::kSocketWouldBlock) {
    return Fail(platform::kSocketWouldBlock,
                "Operation would block (to force disconnection, set Linger to FALSE).");
  }
  tls_enabled_ = false;
  ShutDownAndDisconnect();
  return kOk;
}

void TlsClient::ShutDownAndDisconnect() {
  if (tls_session_) tls_session_->Shutdown();
  DropSession();
  Disconnect();
}

void TlsClient::OnSecureSocketDisconnected(int code) {
  const bool was_connecting = tls_session_->state() == TlsSession::State::kConnecting;
  DropSession();
  ReportDisconnectStep(code);
  if (!was_connecting) {
    ReportLinkStep("SSL connection terminated.", code);
    return ReportDisconnected(code);
  }
  const Str text = StrCat("Server disconnected before handshake completion [",
                          ErrorCodeHex(kNoHandshakeStatus), "].");
  FireBackgroundError(kTlsHandshakeFailed, text);
  ReportHandshakeFailure(kNoHandshakeStatus, kTlsHandshakeFailed, text);
}

void TlsClient::DropSession() noexcept {
  if (tls_session_) std::exchange(tls_session_, nullptr)->End();
}

}  // namespace corvane
