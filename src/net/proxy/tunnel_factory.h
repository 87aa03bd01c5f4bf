#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "net/proxy/firewall_settings.h"
#include "net/proxy/proxy_tunnel.h"
#include "net/socket_settings.h"

namespace corvane {

// The tunnel to this target that the settings ask for, or null when they name no proxy. It keeps
// its own copy of them. For a type that is not known, it sends nothing and never ends.
std::unique_ptr<ProxyTunnel> MakeProxyTunnel(TunnelLink& link, const FirewallSettings& firewall,
                                             const ProxyAuthSettings& auth, std::string_view host,
                                             std::int32_t port);

}  // namespace corvane
