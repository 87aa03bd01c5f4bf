#include "net/resolver.h"

#include <optional>

#include "core/errors.h"
#include "core/text.h"

namespace corvane {

using platform::AddressFamily;
using platform::IpAddress;

int ResolveIpv4(std::string_view host, IpAddress& address, bool use_get_addr_info) {
  const Str name(host);
  const std::optional<IpAddress> literal = platform::ParseIpv4(name.c_str());
  address = literal.value_or(IpAddress{});
  if (literal || host.empty()) return kOk;
  if (use_get_addr_info) {
    return platform::GetAddressInfo(name.c_str(), AddressFamily::kIpv4, address);
  }
  // Without Windows Sockets the failure is left to the connect, which finds no address.
  const int code = platform::GetHostByName(name.c_str(), address);
  return code == platform::kSocketsNotStarted ? kOk : code;
}

int ResolveIpv6(std::string_view host, IpAddress& address) {
  address = {.family = AddressFamily::kIpv6};
  if (host.empty()) return kOk;
  const std::size_t percent = host.find('%');
  const Str name(host.substr(0, percent));
  RETURN_IF_ERROR(platform::GetAddressInfo(name.c_str(), AddressFamily::kIpv6, address));
  if (percent != std::string_view::npos) address.scope_id = ParseInt(host.substr(percent + 1));
  return kOk;
}

Str AddressText(const IpAddress& address) {
  return address.empty() ? Str() : Str(platform::NumericHostText(address));
}

}  // namespace corvane
