#pragma once

#include <cstddef>

#include "net/proxy/proxy_tunnel.h"

namespace corvane {

// What the two versions of SOCKS share: short binary replies, and targets given by address.
class SocksTunnel : public ProxyTunnel {
 public:
  using ProxyTunnel::ProxyTunnel;

 protected:
  // How long the reply is that begins with these bytes; while they do not tell, how many would.
  virtual std::size_t ReplySize(ByteView start) const = 0;
  virtual void OnReply(ByteView reply) = 0;

  // Appends the target's address. When its name cannot be resolved, the tunnel has failed.
  [[nodiscard]] bool ResolveRemoteIpv4(MaskedText& request);
  void AppendPort(MaskedText& request) const;

 private:
  std::size_t Read(ByteView bytes) final;

  Str reply_;
};

// SOCKS4, which knows a user but no password.
class Socks4Tunnel final : public SocksTunnel {
 public:
  using SocksTunnel::SocksTunnel;

  void Start() override;

 private:
  std::size_t ReplySize(ByteView start) const override;
  void OnReply(ByteView reply) override;
};

// SOCKS5 (RFC 1928), with user and password (RFC 1929) when both are set. A host that is given as
// "*name" is resolved by the proxy. The reply to CONNECT is as long as the address that it binds;
// what the proxy sends behind it goes on as data.
class Socks5Tunnel final : public SocksTunnel {
 public:
  using SocksTunnel::SocksTunnel;

  void Start() override;

 private:
  enum class Sent { kGreeting, kCredentials, kConnect };

  std::size_t ReplySize(ByteView start) const override;
  void OnReply(ByteView reply) override;

  void OnMethodChosen(std::uint8_t method);
  void OnConnectReply(ByteView reply);
  void SendCredentials();
  void SendSocks5Connect();

  Sent sent_ = Sent::kGreeting;
};

}  // namespace corvane
