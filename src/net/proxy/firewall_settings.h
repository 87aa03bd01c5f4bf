#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/setting.h"
#include "core/str.h"
#include "corvanessh/sftp.h"
#include "platform/socket.h"

namespace corvane {

// The host may store any other byte too.
enum class FirewallType : std::uint8_t {
  kNone = CORVANESSH_FIREWALL_NONE,
  kHttp = CORVANESSH_FIREWALL_HTTP,
  kSocks4 = CORVANESSH_FIREWALL_SOCKS4,
  kSocks5 = CORVANESSH_FIREWALL_SOCKS5,
  kHttpNtlm = CORVANESSH_FIREWALL_HTTP_NTLM,
  kHttpNegotiate = CORVANESSH_FIREWALL_HTTP_NEGOTIATE,
  kHttpDigest = CORVANESSH_FIREWALL_HTTP_DIGEST,
};

// Whether connections go through a proxy, and through which.
class FirewallSettings {
 public:
  bool enabled() const { return type_ != FirewallType::kNone; }

  // A type that makes a tunnel brings its usual port unless one is set; any other clears the port.
  FirewallType type() const { return type_; }
  void SetType(std::int32_t type);

  // Only the IPv4 address is kept, so the name is resolved at once.
  [[nodiscard]] int SetHost(std::string_view host);
  const platform::IpAddress& address() const { return address_; }
  const Str& HostIpText() const { return address_text_; }

  std::int32_t port() const { return port_; }
  void SetPort(std::int32_t port) { port_ = port; }

  // Both are cut to 255 bytes.
  const SmallStr& user() const { return user_; }
  const SmallStr& password() const { return password_; }
  void SetUser(std::string_view user);
  void SetPassword(std::string_view password);

  // Clears host and port; when turned on, takes them from the user's SOCKS proxy if there is one.
  bool GetAutoDetect() const { return auto_detect_; }
  void SetAutoDetect(bool on);

  // With auto-detection, forgets the proxy for good if the user's exceptions name this target.
  // Returns whether it did.
  bool BypassProxy(std::string_view host, std::int32_t port);

  std::vector<Setting> Settings();

 private:
  void AdoptSocksProxy(std::string_view proxy_server);

  FirewallType type_ = FirewallType::kNone;
  platform::IpAddress address_;
  Str address_text_;
  std::int32_t port_ = 0;
  SmallStr user_;
  SmallStr password_;
  bool auto_detect_ = false;
};

}  // namespace corvane
