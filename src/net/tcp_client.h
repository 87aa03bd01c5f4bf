#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "net/line_buffer.h"
#include "net/proxy/firewall_settings.h"
#include "net/proxy/proxy_tunnel.h"
#include "net/send_throttle.h"
#include "net/socket_component.h"
#include "net/socket_options.h"

namespace corvane {

// One TCP connection that never blocks. Its operations return at once; what comes of them arrives
// inside wait steps, and goes up through the hooks at the end.
//
// The receive path is never entered twice. A close that is asked for inside it stops all delivery
// and makes IsConnected false at once, and is carried out and reported when the path has returned.
//
// A connection through a proxy counts as up only when its tunnel is open, or when the proxy has
// turned the tunnel down by its reply's status: that failure leaves the connection to the proxy up,
// for the caller to close. It keeps to the proxy's settings as they were when it began.
class TcpClient : public SocketComponent, private TunnelLink {
 public:
  [[nodiscard]] int Config(const ConfigItem& item, Str& answer) override;

  // While a socket is open, the port that it is bound to.
  std::int32_t GetLocalPort() const;
  [[nodiscard]] int SetLocalPort(std::int32_t port);

  FirewallSettings& firewall() { return firewall_; }

 protected:
  // Resolves the name at once, unless that is the proxy's business.
  [[nodiscard]] int SetRemoteHost(std::string_view host);
  [[nodiscard]] int SetRemotePort(std::int32_t port);
  const Str& remote_host() const { return remote_host_; }
  // The address that the socket goes to: the proxy's, if there is one.
  Str PeerIpText() const;

  // Begins to connect; OnRemoteConnected tells the outcome.
  [[nodiscard]] int ConnectSocket();
  // Fails with kAlreadyConnected unless a connect could begin now.
  [[nodiscard]] int RefuseWhileConnected();
  // Closes the connection, and reports that with `code` if it was up.
  void Disconnect(int code = kOk);
  // Closes it without a word to anybody.
  virtual void CloseSocket() noexcept;
  bool IsConnected() const { return state_ == State::kConnected && !pending_close_; }

  // One send call. kSocketWouldBlock when not all was taken; ReportReadyToSend then follows.
  [[nodiscard]] int SendBytes(ByteView bytes, std::size_t& sent);

  // While off, what arrives is kept back.
  void SetAcceptData(bool on);
  void SetEol(std::string_view eol);
  [[nodiscard]] virtual int SetMaxLineLength(std::uint32_t length);
  virtual std::size_t GetMaxLineLength() const { return received_.max_line_length(); }

  // Reads what has arrived and hands it up. Does nothing inside the receive path.
  virtual void ReceiveData();
  // Whether the receive path is on the stack, so that no wait can get any further bytes.
  bool receiving() const { return receiving_; }

  // Runs `step` as if it were inside the receive path, so that the host can neither read ahead nor
  // replace the connection from its events.
  template <typename Step>
  void AsReceivePath(Step&& step) {
    if (receiving_) return step();
    {
      const ScopedValue receiving(receiving_, true);
      step();
    }
    if (pending_close_) return Disconnect(*pending_close_);
    if (read_missed_ && socket().is_open()) PostRead();
  }

  // For a level that encrypts. It takes what was read, by returning true, and puts the plaintext in
  // its place. While it negotiates, reading goes on whatever SetAcceptData says.
  virtual bool TakeWireData(ByteView bytes) = 0;
  virtual bool IsNegotiating() const = 0;
  LineBuffer& received() { return received_; }
  void DeliverLines();
  // As SendBytes, but hidden from the logs, and without touching the error text.
  [[nodiscard]] int SendUntraced(ByteView bytes, std::size_t& sent);

  SocketOptions& socket_options() { return options_; }
  SendThrottle& throttle() { return throttle_; }

  virtual void OnRemoteConnected(int code) = 0;
  virtual void OnRemoteDisconnected(int code) = 0;
  // The bytes may be changed in place, and are gone afterwards.
  virtual void OnRemoteData(MutableBytes bytes, bool line_complete) = 0;
  virtual void ReportReadyToSend() = 0;
  virtual void ReportError(int code, std::string_view text) = 0;
  virtual void ReportLinkStep(std::string_view step, int code) = 0;

 private:
  enum class State { kClosed, kConnecting, kTunneling, kConnected, kEnding };
  enum class Read { kNothing, kSome, kBufferFull };

  void OnSocketEvent(std::uint32_t event, int error) final;
  bool WantsData() const final { return MayRead() && !receiving_; }
  Str ConnectedLocalHost() const final;
  [[nodiscard]] int SendRaw(ByteView bytes, ByteView traced, std::size_t& sent) final;

  [[nodiscard]] int RefuseWhileOpen(int code, std::string_view what);
  [[nodiscard]] int ChooseTarget(platform::Endpoint& target);
  [[nodiscard]] int OpenSocketTo(const platform::Endpoint& target);
  void OnConnectEvent(int error);
  void OnCloseEvent(int error);
  void ReportEnd(int code);

  // The socket stays open while the host hears of its end, which keeps the host from connecting
  // again under the feet of the calls that are still using the old connection.
  template <typename Report>
  void CloseAfter(Report&& report) {
    state_ = State::kEnding;
    const ScopeExit close([this] { CloseSocket(); });
    report();
  }

  bool IsTunneling() const { return state_ == State::kTunneling && !pending_close_; }
  void StartTunnel();
  void FeedTunnel();
  void FlushTunnel();
  // Reports the tunnel's outcome, if it has one by now.
  void SettleTunnel();
  void FailTunnel(const TunnelFailure& failure);

  bool MayDeliver() const;
  bool MayRead() const {
    return MayDeliver() || IsTunneling() || (IsConnected() && IsNegotiating());
  }
  void ReceiveLoop();
  Read ReadOnce();
  void OnEndOfStream(int code);

  Str remote_host_;
  platform::IpAddress remote_address_;
  std::int32_t remote_port_ = 0;
  std::int32_t local_port_ = 0;
  bool bind_ipv6_address_ = true;
  std::int32_t max_receive_millis_ = 0;
  FirewallSettings firewall_;
  SocketOptions options_{socket()};
  SendThrottle throttle_;

  State state_ = State::kClosed;
  std::optional<int> pending_close_;     // The code of a close that waits for the receive path.
  std::optional<int> peer_close_;        // The code of a close event, whose bytes are read first.
  std::unique_ptr<ProxyTunnel> tunnel_;  // Until it is open, or has failed.
  LineBuffer received_;
  bool accept_data_ = true;
  bool receiving_ = false;
  bool read_missed_ = false;  // A read event came while the receive path was running.
};

}  // namespace corvane
