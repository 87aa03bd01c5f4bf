#include "net/tls/tls_session.h"

#include <algorithm>

#include "core/errors.h"
#include "net/tls/messages.h"
#include "net/tls/status_texts.h"

namespace corvane {
namespace {

constexpr platform::TlsAlert kNoRenegotiationWarning{.level = 1, .description = 100};

// Stands in for the level after the end, so that a call which goes on needs no tests.
TlsLink dead_link;

Str ConnectionText(const platform::SecurityContext& context) {
  platform::TlsConnectionInfo info;
  const bool known = platform::QueryTlsConnectionInfo(context, info) == platform::kSecurityOk;
  return known ? DescribeConnection(info) : "Connection info not available.";
}

}  // namespace

void TlsSession::StartHandshake() {
  shared_.link->FireTlsStatusText("Socket connection established.");
  if (const int code = handshake_.Start()) {
    shared_.link->OnHandshakeFailed(code, handshake_.error_text());
  }
}

void TlsSession::OnWireData(ByteView bytes) {
  if (bytes.empty()) return;
  received_.AppendBytes(bytes);
  if (negotiating()) {
    shared_.link->FireTlsStatusText(
        StrCat("Receiving ", bytes.size(), " bytes of handshake data."));
  }
  MutableBytes input = received_.mutable_bytes();
  while (state_ != State::kEnded && Advance(input)) {
  }
  received_.RemovePrefix(received_.size() - input.size());
  FinishIfStopped();
}

bool TlsSession::Advance(MutableBytes& input) {
  if (handshake_.running()) return ContinueHandshake(input);
  if (input.empty()) return false;
  if (receive_mode_ == Mode::kSecure) return DecryptRecord(input);

  // Anybody could have sent what follows the server's last record (RFC 5246 section 7.2.1).
  const ByteView rest = std::exchange(input, {});
  if (receive_mode_ == Mode::kClear) Deliver(rest);
  return false;
}

bool TlsSession::ContinueHandshake(MutableBytes& input) {
  if (const int code = handshake_.Continue(input)) {
    shared_.link->OnHandshakeFailed(code, handshake_.error_text());
    return false;
  }
  if (handshake_.running() || state_ == State::kEnded) return false;
  state_ = State::kEstablished;
  shared_.link->FireTlsStatusText(ConnectionText(shared_.security_context));
  shared_.link->OnHandshakeComplete();
  return true;
}

bool TlsSession::DecryptRecord(MutableBytes& input) {
  const MutableBytes after_record = input.subspan(FirstRecordSize(input));
  const platform::TlsDecrypted record = platform::DecryptTlsRecord(shared_.security_context, input);
  const MutableBytes unused = input.last(std::min(record.unused, input.size()));

  switch (record.status) {
    case platform::kTlsIncompleteMessage:
      return false;
    case platform::kSecurityOk:
      // A record that used none of the bytes would be decrypted again, and again.
      if (unused.size() == input.size()) return FailDecryption(record.status);
      input = unused;
      Deliver(record.plaintext);
      return true;
    case platform::kTlsClosedByPeer:
      input = after_record;
      OnClosedByServer();
      return true;
    case platform::kTlsRenegotiate:
      if (shared_.settings.enable_renegotiation && send_mode_ == Mode::kSecure) {
        input = unused;
        handshake_.Renegotiate();
      } else {
        input = after_record;
        RefuseRenegotiation();
      }
      return true;
    default:
      return FailDecryption(record.status);
  }
}

bool TlsSession::FailDecryption(platform::SecurityStatus status) {
  shared_.link->ReportError(kTlsDecryptionFailed,
                            StrCat("error decrypting data (error ", ErrorCodeHex(status), ')'));
  shared_.link->OnDecryptionFailed();
  return false;
}

void TlsSession::Deliver(ByteView plaintext) {
  if (plaintext.empty()) return;
  shared_.link->TracePlaintext(TrafficDirection::kReceived, plaintext);
  shared_.link->DeliverPlaintext(plaintext);
}

// The server alone cannot take the connection into the clear: the level above might go on to send
// a secret there.
void TlsSession::OnClosedByServer() {
  receive_mode_ = send_mode_ == Mode::kClear ? Mode::kClear : Mode::kClosed;
  Shutdown();
  shared_.link->FireTlsStatusText("Server signaled end of session.");
}

void TlsSession::RefuseRenegotiation() {
  if (send_mode_ != Mode::kSecure) return;
  SendControlRecord(platform::MakeTlsAlert(shared_.credentials->handle, shared_.security_context,
                                           kNoRenegotiationWarning));
  shared_.link->FireTlsStatusText("Renegotiate is disabled. Send NO_RENEGOTIATION alert message.");
}

void TlsSession::SendControlRecord(const platform::TlsLeg& leg) {
  if (leg.status >= 0) writer_.SendRecordBytes(leg.token);
}

int TlsSession::Send(ByteView bytes, std::size_t& accepted, ErrorText& error) {
  accepted = 0;
  if (bytes.empty()) return Flush();
  if (!established()) return platform::kSocketNotConnected;
  if (negotiating()) return platform::kSocketWouldBlock;
  if (send_mode_ == Mode::kSecure) return writer_.Send(bytes, accepted, error);
  if (send_mode_ == Mode::kClosed) return platform::kSocketNotConnected;

  RETURN_IF_ERROR(writer_.Flush());
  const int code = shared_.link->SendWireData(bytes, accepted);
  if (accepted > 0) shared_.link->TracePlaintext(TrafficDirection::kSent, bytes.first(accepted));
  FinishIfStopped();
  return code;
}

int TlsSession::Flush() {
  RETURN_IF_ERROR(writer_.Flush());
  FinishIfStopped();
  return kOk;
}

void TlsSession::Shutdown() {
  if (send_mode_ != Mode::kSecure || handshake_.running()) return;
  send_mode_ = Mode::kClosed;
  SendControlRecord(
      platform::MakeTlsCloseNotify(shared_.credentials->handle, shared_.security_context));
}

void TlsSession::StopGracefully() {
  Shutdown();
  send_mode_ = Mode::kClear;
  if (receive_mode_ == Mode::kClosed) Stop();
}

void TlsSession::Stop() {
  send_mode_ = receive_mode_ = Mode::kClear;
  FinishIfStopped();
}

void TlsSession::FinishIfStopped() {
  const bool drained = received_.empty() && !writer_.has_pending_output();
  if (receive_mode_ == Mode::kClear && drained) shared_.link->OnTlsStopped();
}

void TlsSession::End() noexcept {
  state_ = State::kEnded;
  shared_.link = &dead_link;
}

}  // namespace corvane
