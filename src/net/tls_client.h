#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "net/tcp_client.h"
#include "net/tls/tls_link.h"
#include "platform/certificate.h"
#include "platform/security_context.h"

namespace corvane {

class CertHandler;
class TlsSession;

// The level that can run TLS over the connection, and that turns what the TCP level reports into
// events. This component never switches TLS on, and without it everything is handed through.
//
// A session stands between the socket and the TCP level's line buffer. SetEol, SetAcceptData,
// MaxLineLength, DataIn and the traffic logs therefore concern the plaintext, and the events of a
// handshake are raised inside the receive path.
class TlsClient : public TcpClient, private TlsLink {
 public:
  TlsClient();
  ~TlsClient() override;

  [[nodiscard]] int Config(const ConfigItem& item, Str& answer) override;

 protected:
  // On, it holds for further connections until the host closes an established session, and fails
  // with kAlreadyConnected during a plain one. Off, it lets an established connection go on in
  // clear, and closes one that is negotiating.
  [[nodiscard]] int SetTlsEnabled(bool on);
  // While this is off, closing the socket switches TLS on again for the next connection, also
  // after SetConnected(false) has switched it off.
  void set_tls_start(bool on) { tls_start_ = on; }
  // Switches TLS off. With GracefullyShutDownSSL that begins with telling the server, and is
  // complete when the server has answered in kind; until then TLS stays on for later connections.
  void StopSSL();

  // Selects the certificate that is offered to a server which asks for one.
  CertHandler& TlsClientCertificate();
  // A server that shows exactly this certificate is accepted without further checks.
  void TrustServerCertificate(platform::Certificate certificate);

  // Null, and empty, without TLS.
  const platform::SecurityContext* GetSecurityContext() const;
  Str NegotiatedAlpn() const;

  // Begins to connect, or closes the connection. With Linger, closing fails with kSocketWouldBlock
  // while records are waiting for the socket. Closing an established session switches TLS off.
  [[nodiscard]] int SetConnected(bool connect);
  // With TLS, only from the end of the handshake on.
  bool IsConnected() const {
    return TcpClient::IsConnected() && (!tls_session_ || IsEstablished());
  }
  void CloseSocket() noexcept override;

  // One send call, as SendBytes. With TLS, bytes may count as sent while their record still waits,
  // so kSocketWouldBlock can come with all of them; sending none then flushes, also while the
  // handshake runs.
  [[nodiscard]] int Send(ByteView bytes, std::size_t& sent) {
    return tls_session_ ? SendSecurely(bytes, sent) : SendBytes(bytes, sent);
  }
  // Waits until no record is left waiting, unless there is no timeout to end that.
  [[nodiscard]] int FlushOutput();

  void OnRemoteConnected(int code) override;
  void OnRemoteDisconnected(int code) override;
  void OnRemoteData(MutableBytes bytes, bool line_complete) override;
  void ReportReadyToSend() override;
  void ReportError(int code, std::string_view text) override { FireBackgroundError(code, text); }
  void ReportLinkStep(std::string_view step, int code) override;

  virtual void ReportConnected(int code);
  virtual void ReportDisconnected(int code);
  // What the peer sent. The bytes may be changed in place, and are gone afterwards.
  virtual void DataIn(MutableBytes bytes, bool line_complete) = 0;

  // Raises a failure that is no method's result.
  void FireBackgroundError(int code, std::string_view text);
  // For a level above to override. FireReadyToSend is not raised inside itself.
  virtual void FireReadyToSend() {}
  using TlsLink::FireTlsCertCheck;
  using TlsLink::FireTlsStatusText;

 private:
  // What TLS keeps from one connection to the next.
  struct TlsMemory;

  Str DescribeCode(int code);
  void ReportConnectStep(int code);
  void ReportDisconnectStep(int code);
  void AnnounceReadyToSend();

  TlsMemory& tls_memory();
  bool IsEstablished() const;
  [[nodiscard]] int ConnectSecurely();
  void OnSecureSocketConnected(int code);
  [[nodiscard]] int SendSecurely(ByteView bytes, std::size_t& sent);
  [[nodiscard]] int FlushRecords();
  [[nodiscard]] int DisconnectSecurely();
  void ShutDownAndDisconnect();
  void OnSecureSocketDisconnected(int code);
  void ReportHandshakeFailure(int step_code, int code, std::string_view text);
  void DropSession() noexcept;

  bool TakeWireData(ByteView bytes) final;
  bool IsNegotiating() const final;

  [[nodiscard]] int SendWireData(ByteView bytes, std::size_t& sent) final;
  void TracePlaintext(TrafficDirection direction, ByteView bytes) final;
  void DeliverPlaintext(ByteView bytes) final;
  void OnHandshakeComplete() final;
  void OnHandshakeFailed(int code, std::string_view text) final;
  void OnDecryptionFailed() final { ShutDownAndDisconnect(); }
  void OnTlsStopped() final;

  bool tls_enabled_ = false;
  bool tls_start_ = true;
  bool announcing_ready_ = false;
  std::unique_ptr<TlsMemory> tls_memory_;    // From its first use on.
  std::shared_ptr<TlsSession> tls_session_;  // While a socket is open for TLS.
};

}  // namespace corvane
