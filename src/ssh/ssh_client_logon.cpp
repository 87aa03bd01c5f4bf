// The course of a logon, from connecting to the user's authentication, and of logging on again.

#include <cstdint>

#include "core/scope_guard.h"
#include "platform/clock.h"
#include "ssh/auth/auth_exchange.h"
#include "ssh/auth/user_auth.h"
#include "ssh/host_key/server_host_key.h"
#include "ssh/messages.h"
#include "ssh/ssh_client.h"

namespace corvane {

// Carries the messages of one authentication to the server that it began with. A host that has
// logged on anew from an event must not have the rest, a password perhaps, go to another.
class SshClient::SessionLink final : public AuthLink {
 public:
  explicit SessionLink(SshClient& client)
      : client_(client), session_id_(client.session_id().text()) {}

  int Send(ByteView message) override {
    RETURN_IF_ERROR(CheckSession());
    return client_.SendPacket(message);
  }

  int SendAndWait(ByteView message, MessageNumbers accepted, WireBuffer& reply) override {
    RETURN_IF_ERROR(CheckSession());
    return client_.SendAndWait(message, accepted, reply);
  }

  ByteView session_id() const override { return session_id_; }
  EventSink& events() const override { return client_.events(); }

 private:
  int CheckSession() {
    if (!client_.IsConnected() || client_.session_id() == session_id()) return kOk;
    return client_.FillErrorText(kInterrupted);
  }

  SshClient& client_;
  Str session_id_;
};

int SshClient::ConnectTo(std::string_view host, std::int32_t port) {
  set_ssh_host(host);
  set_server_port(port);
  const int code = SetConnected(true);
  if (code != kOk && reconnection_.mode == ReconnectSchedule::kAfterLossOrFailedLogon) {
    reconnection_.Arm();
    KeepingErrorText([&] { FireBackgroundError(code, error_text()); });
  }
  return code;
}

int SshClient::SetConnected(bool connect) {
  StartTimeout();
  if (!connect) return LogOff();
  if (IsConnected()) {
    return Fail(kAlreadyConnected,
                "Already connected. If you want to reconnect, close the current connection first.");
  }
  if (const int code = Logon()) {
    CloseAfterFailedLogon();
    return code;
  }
  if (IsConnected()) reconnection_.Arm();
  return kOk;
}

// A host that logs off stays logged off, also when the connection was lost before.
int SshClient::LogOff() {
  reconnection_.Disarm();
  return IsConnected() ? CloseConnection() : kOk;
}

// Leaves reconnection armed when nothing is open, so a series goes on past a refused attempt.
void SshClient::CloseAfterFailedLogon() {
  KeepingErrorText([this] {
    if (IsConnected()) LogOff();
  });
}

int SshClient::Logon() {
  RETURN_IF_ERROR(SetTlsEnabled(false));
  const Str host = settings().host;
  RETURN_IF_ERROR(ConnectToHost(host, settings().port));
  RETURN_IF_ERROR(SshTransport::Logon());
  return AuthenticateUser("ssh-connection");
}

int SshClient::AcceptHostKey(std::string_view algorithm, ByteView blob, Str& key) {
  ServerHostKey host_key;
  RETURN_IF_ERROR(ReadServerHostKey(algorithm, blob, host_key, error()));
  if (!host_key.certificate_fault.empty()) FireStatusText(host_key.certificate_fault.text());

  const Str fingerprint = SshHostKeyFingerprint(host_key.key_blob);
  bool accept = trust_.Accepts(host_key, settings().host);
  events().OnHostKeyCheck({.blob = blob,
                           .md5_fingerprint = fingerprint,
                           .algorithm = algorithm,
                           .cert_subject = host_key.x509_subject,
                           .cert_issuer = host_key.x509_issuer},
                          accept);
  if (!accept) return Fail(kHostKeyRejected, "Server's host key has been rejected by user.");
  key = host_key.key_blob;
  return kOk;
}

int SshClient::VerifyHostKeySignature(std::string_view algorithm, ByteView key,
                                      ByteView exchange_hash, ByteView signature) {
  const VerifyOptions options{.raw_signature = settings().expect_raw_signature,
                              .platform_dsa = use_platform_dsa_provider()};
  return VerifyHostSignature(algorithm, key, exchange_hash, signature, options, error());
}

int SshClient::RequestService(std::string_view service) {
  FireStatusText("Requesting service \"", service, "\".");
  WireBuffer message = SshPacketBegin(SSH_MSG_SERVICE_REQUEST);
  WireBufWriteString(message, service);
  RETURN_IF_ERROR(SendAndWait(message, {SSH_MSG_SERVICE_ACCEPT}, message));
  FireStatusText("Service request \"", service, "\" accepted.");
  DrainQueuedMessages();
  return kOk;
}

int SshClient::AuthenticateUser(std::string_view service) {
  SessionLink link(*this);
  RETURN_IF_ERROR(RequestService("ssh-userauth"));
  FireStatusText("Authenticating user for service \"", service, "\".");

  AuthExchange exchange{.link = link,
                        .settings = auth_,
                        .client_key = client_key_,
                        .error = error(),
                        .host = settings().host,
                        .service = service};
  RETURN_IF_ERROR(RunUserAuth(exchange));

  StartCompression();
  FireStatusText("Successfully authenticated user for service \"", service, "\".");
  DrainQueuedMessages();
  return kOk;
}

int SshClient::DispatchMessage(ByteView message) {
  WireReader fields = SshMessageFields(message);
  switch (WireBufPeekFirstByte(message)) {
    case SSH_MSG_USERAUTH_BANNER:
      FireStatusText("Userauth banner: ", WireBufReadStringRef(fields));
      return kOk;
    case SSH_MSG_USERAUTH_GSSAPI_ERROR:
      FireBackgroundError(kAuthenticationFailed, DescribeGssApiError(fields));
      return kOk;
    default:
      return SshTransport::DispatchMessage(message);
  }
}

void SshClient::ServiceEvents() {
  SshTransport::ServiceEvents();
  if (!reconnecting_ && reconnection_.IsDue(platform::TickMillis())) ReconnectTick();
}

void SshClient::ReconnectTick() {
  const ScopedValue running(reconnecting_, true);
  const int code = Reconnect();
  const bool was_last = reconnection_.RecordAttempt(code, platform::TickMillis());
  if (was_last && !IsConnected()) {
    FireBackgroundError(kReconnectionStopped,
                        "Reconnection attempts stopped. MaxRetryCount reached.");
  }
}

int SshClient::Reconnect() {
  if (IsConnected()) return kOk;
  bool cancel = false;
  OnReconnectAttempt(reconnection_, cancel);
  if (cancel) {
    reconnection_.Disarm();
    return kOk;
  }

  const int code = SetConnected(true);
  if (IsConnected()) {
    OnReconnected();
  } else {
    FireBackgroundError(code, error_text());
  }
  return code;
}

}  // namespace corvane
