#include "net/proxy/tunnel_factory.h"

#include "net/proxy/http_tunnel.h"
#include "net/proxy/socks_tunnel.h"

namespace corvane {
namespace {

class SilentTunnel final : public ProxyTunnel {
 public:
  using ProxyTunnel::ProxyTunnel;

  void Start() override {}

 private:
  std::size_t Read(ByteView bytes) override { return bytes.size(); }
};

}  // namespace

std::unique_ptr<ProxyTunnel> MakeProxyTunnel(TunnelLink& link, const FirewallSettings& firewall,
                                             const ProxyAuthSettings& auth, std::string_view host,
                                             std::int32_t port) {
  const TunnelOrder order{Str(host), port, firewall.user(), firewall.password()};
  switch (firewall.type()) {
    case FirewallType::kNone:
      return nullptr;
    case FirewallType::kHttp:
      return std::make_unique<HttpBasicTunnel>(link, order);
    case FirewallType::kSocks4:
      return std::make_unique<Socks4Tunnel>(link, order);
    case FirewallType::kSocks5:
      return std::make_unique<Socks5Tunnel>(link, order);
    case FirewallType::kHttpNtlm:
      return std::make_unique<HttpTokenTunnel>(link, order, "NTLM", auth);
    case FirewallType::kHttpNegotiate:
      return std::make_unique<HttpTokenTunnel>(link, order, "Negotiate", auth);
    case FirewallType::kHttpDigest:
      return std::make_unique<HttpDigestTunnel>(link, order);
  }
  return std::make_unique<SilentTunnel>(link, order);
}

}  // namespace corvane
