// The TCP level's settings, and the opening and closing of its connection.

#include "net/tcp_client.h"

#include <exception>

#include "net/proxy/tunnel_factory.h"
#include "net/resolver.h"

namespace corvane {
namespace {

using platform::AddressFamily;
using platform::kSocketClose;
using platform::kSocketConnect;
using platform::kSocketRead;
using platform::kSocketWrite;

}  // namespace

int TcpClient::Config(const ConfigItem& item, Str& answer) {
  const Setting settings[] = {
      NumberSetting("MaxTransferRate", throttle_.max_rate()),
      QuerySetting("SplitCRLF", [&] { return TrueOrFalse(received_.split_crlf()); })
          .SetBy([&](bool on) { received_.SetSplitCrLf(on); }),
      QuerySetting("MaxLineLength", [&] { return GetMaxLineLength(); })
          .SetBy([&](std::uint32_t length) { return SetMaxLineLength(length); }),
      QuerySetting("SocketHandle", [&] { return static_cast<std::int32_t>(socket().handle()); }),
      QuerySetting("LocalHost", [&] { return GetLocalHost(); }).SetBy([&](std::string_view host) {
        return SetLocalHost(host);
      }),
      QuerySetting("LocalPort", [&] { return GetLocalPort(); }).SetBy([&](std::int32_t port) {
        return SetLocalPort(port);
      }),
      NumberSetting("MaxReceiveDataTime", max_receive_millis_),
      BoolSetting("GracefullyShutDownSSL", tls_settings().gracefully_shut_down),
      BoolSetting("BindIPv6Address", bind_ipv6_address_),
  };
  if (const Setting* row = FindSetting(settings, item)) return row->Apply(item, answer);

  const std::vector<Setting> firewall = firewall_.Settings();
  if (const Setting* row = FindSetting(firewall, item)) return row->Apply(item, answer);

  const std::vector<Setting> options = options_.Settings();
  if (const Setting* row = FindSetting(options, item)) {
    if (!item.is_query) ClearError();
    return row->Apply(item, answer);
  }
  return SocketComponent::Config(item, answer);
}

int TcpClient::RefuseWhileOpen(int code, std::string_view what) {
  ClearError();
  if (!socket().is_open()) return kOk;
  return Fail(code, "You cannot change ", what, " at this time. A connection is in progress.");
}

int TcpClient::SetRemoteHost(std::string_view host) {
  RETURN_IF_ERROR(RefuseWhileOpen(kRemoteHostInUse, "the RemoteHost"));
  remote_host_ = host;
  remote_address_ = {};
  if (firewall_.enabled()) return kOk;
  return ResolveHost(remote_host_, use_get_addr_info(), remote_address_);
}

int TcpClient::SetRemotePort(std::int32_t port) {
  RETURN_IF_ERROR(RefuseWhileOpen(kRemotePortInUse, "the RemotePort"));
  remote_port_ = port;
  return kOk;
}

int TcpClient::SetLocalPort(std::int32_t port) {
  RETURN_IF_ERROR(RefuseWhileOpen(kLocalPortInUse, "the LocalPort"));
  local_port_ = port;
  return kOk;
}

int TcpClient::SetMaxLineLength(std::uint32_t length) {
  RETURN_IF_ERROR(RefuseWhileOpen(kLineLengthInUse, "MaxLineLength"));
  received_.SetMaxLineLength(length);
  return kOk;
}

std::int32_t TcpClient::GetLocalPort() const {
  if (!socket().is_open()) return local_port_;
  return socket().LocalEndpoint().value_or(platform::Endpoint{}).port;
}

Str TcpClient::ConnectedLocalHost() const {
  if (state_ != State::kTunneling && state_ != State::kConnected) return {};
  return AddressText(socket().LocalEndpoint().value_or(platform::Endpoint{}).address);
}

Str TcpClient::PeerIpText() const {
  return AddressText(firewall_.enabled() ? firewall_.address() : remote_address_);
}

int TcpClient::RefuseWhileConnected() {
  ClearError();
  if (!socket().is_open() && !receiving_) return kOk;
  return Fail(kAlreadyConnected,
              "Already connected. If you want to reconnect, close the current connection first.");
}

int TcpClient::ConnectSocket() {
  RETURN_IF_ERROR(RefuseWhileConnected());
  platform::Endpoint target;
  RETURN_IF_ERROR(ChooseTarget(target));

  tunnel_ = MakeProxyTunnel(*this, firewall_, proxy_auth_settings(), remote_host_, remote_port_);
  received_.Clear();
  DiscardSocketEvents();
  const int code = OpenSocketTo(target);
  if (code != kOk && code != platform::kSocketWouldBlock) {
    CloseSocket();
    return code;
  }
  state_ = State::kConnecting;
  return kOk;
}

int TcpClient::ChooseTarget(platform::Endpoint& target) {
  // A name that cannot be resolved leaves no address, which the check below names.
  if (firewall_.BypassProxy(remote_host_, remote_port_)) {
    IgnoreError(ResolveHost(remote_host_, use_get_addr_info(), remote_address_));
  }
  const bool proxied = firewall_.enabled();
  const std::int32_t port = proxied ? firewall_.port() : remote_port_;
  target = {proxied ? firewall_.address() : remote_address_, static_cast<std::uint16_t>(port)};

  // Some systems take the unspecified address of either family for loopback. The FirewallHost has
  // only an IPv4 form.
  if (target.address.empty()) {
    if (proxied) return Fail(kInvalidAddress, "The FirewallHost address is invalid (0.0.0.0).");
    return Fail(kInvalidAddress, target.address.family == AddressFamily::kIpv6
                                     ? "The RemoteHost address is invalid (::)."
                                     : "The RemoteHost address is invalid (0.0.0.0).");
  }
  if (port == 0) {
    return Fail(kInvalidPort,
                proxied ? "The FirewallPort is invalid (0)."
                        : "RemotePort can't be zero. Please specify a valid service port number.");
  }
  return kOk;
}

int TcpClient::OpenSocketTo(const platform::Endpoint& target) {
  const AddressFamily family = target.address.family;
  RETURN_IF_ERROR(socket().Open(family));
  options_.ApplyAll();

  if (family == AddressFamily::kIpv4 || bind_ipv6_address_) {
    const platform::IpAddress any{.family = family};
    RETURN_IF_ERROR(socket().Bind({local_address().family == family ? local_address() : any,
                                   static_cast<std::uint16_t>(local_port_)}));
  }
  RETURN_IF_ERROR(AsyncSelect(kSocketRead | kSocketWrite | kSocketConnect | kSocketClose));
  return socket().Connect(target);
}

void TcpClient::OnSocketEvent(std::uint32_t event, int error) {
  // No event comes twice, so the connection cannot go on after one that was left half done.
  const ScopeExit close_if_unwinding([this, exceptions = std::uncaught_exceptions()] {
    if (std::uncaught_exceptions() > exceptions) CloseSocket();
  });
  switch (event) {
    case kSocketConnect:
      return OnConnectEvent(error);
    case kSocketRead:
      return ReceiveData();
    case kSocketWrite:
      if (IsTunneling()) return FlushTunnel();
      if (IsConnected()) ReportReadyToSend();
      return;
    case kSocketClose:
      return OnCloseEvent(error);
    default:
      return;
  }
}

void TcpClient::OnConnectEvent(int error) {
  if (state_ != State::kConnecting) return;
  if (error == kOk || !tunnel_) recording().RecordOpen();
  if (error != kOk) {
    return CloseAfter([&] {
      if (tunnel_) ReportLinkStep("Firewall connection failed.", error);
      OnRemoteConnected(error);
    });
  }
  if (tunnel_) return StartTunnel();
  state_ = State::kConnected;
  OnRemoteConnected(kOk);
  NoteActivity();
}

void TcpClient::OnCloseEvent(int error) {
  peer_close_ = error;
  // The event may overtake the connect's, or a proxy's reply; reading then finds the end again.
  if (state_ == State::kConnecting || state_ == State::kTunneling) return PostRead();
  ReceiveData();
  // So does a receive path from which the host is dispatching messages.
  if (!receiving_) Disconnect(error);
}

void TcpClient::Disconnect(int code) {
  if (state_ == State::kConnecting) return CloseSocket();
  if (state_ != State::kTunneling && state_ != State::kConnected) return;
  IgnoreError(AsyncSelect(0));
  if (!receiving_) return CloseAfter([&] { ReportEnd(code); });
  if (!pending_close_) pending_close_ = code;
}

void TcpClient::ReportEnd(int code) {
  if (firewall_.enabled()) ReportLinkStep("Firewall host disconnected.", code);
  OnRemoteDisconnected(code);
}

void TcpClient::CloseSocket() noexcept {
  socket().Close();
  recording().RecordClose();
  state_ = State::kClosed;
  pending_close_.reset();
  peer_close_.reset();
  tunnel_.reset();
  accept_data_ = true;
}

int TcpClient::SendBytes(ByteView bytes, std::size_t& sent) {
  ClearError();
  sent = 0;
  if (!IsConnected()) return platform::kSocketNotConnected;
  return bytes.empty() ? kOk : SendRaw(bytes, bytes, sent);
}

int TcpClient::SendUntraced(ByteView bytes, std::size_t& sent) {
  sent = 0;
  return IsConnected() ? SendRaw(bytes, {}, sent) : platform::kSocketNotConnected;
}

int TcpClient::SendRaw(ByteView bytes, ByteView traced, std::size_t& sent) {
  const int code = socket().Send(bytes, sent);
  if (code != kOk && code != platform::kSocketWouldBlock) return code;
  if (sent > 0) {
    NoteActivity();
    if (!traced.empty()) TraceData(TrafficDirection::kSent, traced.first(sent));
  }
  if (sent == bytes.size()) return kOk;
  AwaitWritable();
  return platform::kSocketWouldBlock;
}

}  // namespace corvane
