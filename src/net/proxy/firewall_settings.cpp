#include "net/proxy/firewall_settings.h"

#include "core/text.h"
#include "net/proxy/proxy_override.h"
#include "net/resolver.h"
#include "platform/internet_settings.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxCredentialLength = 255;
constexpr std::size_t kMaxProxyServerLength = 398;
constexpr std::size_t kMaxProxyOverrideLength = 1023;
constexpr std::int32_t kHttpPort = 80;
constexpr std::int32_t kSocksPort = 1080;

std::int32_t UsualPort(FirewallType type) {
  switch (type) {
    case FirewallType::kHttp:
    case FirewallType::kHttpNtlm:
    case FirewallType::kHttpNegotiate:
    case FirewallType::kHttpDigest:
      return kHttpPort;
    case FirewallType::kSocks4:
    case FirewallType::kSocks5:
      return kSocksPort;
    default:
      return 0;
  }
}

}  // namespace

void FirewallSettings::SetType(std::int32_t type) {
  type_ = static_cast<FirewallType>(static_cast<std::uint8_t>(type));
  if (port_ == 0 || UsualPort(type_) == 0) port_ = UsualPort(type_);
}

int FirewallSettings::SetHost(std::string_view host) {
  const int code = ResolveIpv4(host, address_);
  address_text_ = AddressText(address_);
  return code;
}

void FirewallSettings::SetUser(std::string_view user) {
  user_ = user.substr(0, kMaxCredentialLength);
}

void FirewallSettings::SetPassword(std::string_view password) {
  password_ = password.substr(0, kMaxCredentialLength);
}

void FirewallSettings::SetAutoDetect(bool on) {
  auto_detect_ = on;
  IgnoreError(SetHost(""));
  port_ = 0;
  if (!on || platform::ReadInternetSettingNumber("ProxyEnable").value_or(0) == 0) return;
  AdoptSocksProxy(
      platform::ReadInternetSettingText("ProxyServer", kMaxProxyServerLength).value_or(""));
}

// The text is like "http=web:80;socks=gate:1080".
void FirewallSettings::AdoptSocksProxy(std::string_view proxy_server) {
  constexpr std::string_view kSocksEntry = "socks=";
  const std::size_t start = proxy_server.find(kSocksEntry);
  if (start == std::string_view::npos) return;
  const std::string_view entry = proxy_server.substr(start + kSocksEntry.size());
  const std::size_t colon = entry.find(':');
  if (colon == std::string_view::npos || colon + 1 == entry.size()) return;

  type_ = FirewallType::kSocks5;
  IgnoreError(SetHost(entry.substr(0, colon)));
  port_ = ParseInt(entry.substr(colon + 1));
}

bool FirewallSettings::BypassProxy(std::string_view host, std::int32_t port) {
  if (!enabled() || !auto_detect_) return false;
  const auto list = platform::ReadInternetSettingText("ProxyOverride", kMaxProxyOverrideLength);
  if (!list || !ProxyOverrideMatches(*list, host, port)) return false;
  SetType(CORVANESSH_FIREWALL_NONE);
  IgnoreError(SetHost(""));
  return true;
}

std::vector<Setting> FirewallSettings::Settings() {
  return {
      BoolSetting("FirewallAutoDetect", auto_detect_).SetBy([this](bool on) { SetAutoDetect(on); }),
      QuerySetting("FirewallType", [this] { return static_cast<int>(type_); })
          .SetBy([this](std::int32_t type) { SetType(type); }),
      TextSetting("FirewallHost", address_text_).SetBy([this](std::string_view host) {
        return SetHost(host);
      }),
      NumberSetting("FirewallPort", port_),
      TextSetting("FirewallUser", user_).SetBy([this](std::string_view user) { SetUser(user); }),
      TextSetting("FirewallPassword", password_).SetBy([this](std::string_view password) {
        SetPassword(password);
      }),
      QuerySetting("FirewallData", [] { return ""; }).IgnoringSet(),
  };
}

}  // namespace corvane
