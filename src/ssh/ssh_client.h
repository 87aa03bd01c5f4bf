#pragma once

#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"
#include "keys/cert_handler.h"
#include "ssh/auth/auth_settings.h"
#include "ssh/host_key/host_key_trust.h"
#include "ssh/reconnect_schedule.h"
#include "ssh/ssh_transport.h"

namespace corvane {

// The level that logs on: it connects, decides on the server's key, authenticates the user, and
// does so again when the connection has been lost.
class SshClient : public SshTransport {
 public:
  [[nodiscard]] int Config(const ConfigItem& item, Str& answer) override;

  // Also forgets the user, the password, the mode and both keys. This level's settings stay.
  void Reset() override;

  // Connects, exchanges keys and authenticates. After a failure the connection may still be open.
  [[nodiscard]] int Logon() override;

  // Also reconnects, when that is due.
  void ServiceEvents() override;

  // Logging on and off.

  bool GetConnected() const { return IsConnected(); }
  // A logon that fails leaves no connection. Logging off sends nothing to the server.
  [[nodiscard]] int SetConnected(bool connect);
  // Stores the server's address and logs on.
  [[nodiscard]] int ConnectTo(std::string_view host, std::int32_t port);

  // The user.

  const Str& logon_user() const { return auth_.user; }
  void set_logon_user(std::string_view user) { auth_.user = user; }
  const Str& logon_password() const { return auth_.password; }
  void set_logon_password(std::string_view password) { auth_.password = password; }
  std::int32_t user_auth_mode() const { return static_cast<std::int32_t>(auth_.mode); }
  void set_user_auth_mode(std::int32_t mode) { auth_.mode = static_cast<UserAuthMode>(mode); }

  // The keys. CertHandler tells what each of these does, and how long its texts last.

  const Str& GetTrustedHostKey() { return trust_.trusted_key.GetEncoded(); }
  [[nodiscard]] int SetTrustedHostKey(ByteView encoded);

  const Str& GetClientKeyEncoded() { return client_key_.GetEncoded(); }
  [[nodiscard]] int SetClientKeyEncoded(ByteView encoded);
  const Str& client_key_store() const { return client_key_.store(); }
  [[nodiscard]] int SetClientKeyStore(ByteView source);
  const Str& client_key_store_password() const { return client_key_.store_password(); }
  void set_client_key_store_password(std::string_view password) {
    client_key_.set_store_password(password);
  }
  std::int32_t client_key_store_type() const {
    return static_cast<std::int32_t>(client_key_.store_type());
  }
  void set_client_key_store_type(std::int32_t type) {
    client_key_.set_store_type(static_cast<CertStoreType>(type));
  }
  const Str& GetClientKeySubject() { return client_key_.Subject(); }
  [[nodiscard]] int SetClientKeySubject(std::string_view subject);

  // AppendRequestField and ReadRequestField of channel_request_codec.h. A field is the same bytes
  // whether the host asks for it as text or as bytes. A failure has the codec's text or none.
  [[nodiscard]] int SetChannelRequestField(ByteView payload, std::string_view type,
                                           std::string_view value, Str& result);
  [[nodiscard]] int GetChannelRequestField(ByteView payload, std::string_view name, Str& result);

 protected:
  // Closes whatever a failed Logon has left open, and keeps the failure's text.
  void CloseAfterFailedLogon();

  // For a level above that wants a say in reconnection. Cancelling ends the series of attempts.
  virtual void OnReconnectAttempt(const ReconnectSchedule& /*schedule*/, bool& /*cancel*/) {}
  virtual void OnReconnected() {}

  [[nodiscard]] int AcceptHostKey(std::string_view algorithm, ByteView blob, Str& key) override;
  [[nodiscard]] int VerifyHostKeySignature(std::string_view algorithm, ByteView key,
                                           ByteView exchange_hash, ByteView signature) override;
  [[nodiscard]] int DispatchMessage(ByteView message) override;

 private:
  class SessionLink;

  int LogOff();
  [[nodiscard]] int RequestService(std::string_view service);
  [[nodiscard]] int AuthenticateUser(std::string_view service);

  void ReconnectTick();
  [[nodiscard]] int Reconnect();

  [[nodiscard]] int SetAcceptServerCAKey(std::string_view key);
  CertHandler& PreparedClientKey();
  // A failure's text is that of whoever failed, also when it is empty.
  [[nodiscard]] int ResultOf(const CertHandler& handler, int code);
  [[nodiscard]] int ResultOf(const ErrorText& words, int code);

  AuthSettings auth_;
  CertHandler client_key_;
  HostKeyTrust trust_;
  ReconnectSchedule reconnection_;
  bool reconnecting_ = false;
};

}  // namespace corvane
