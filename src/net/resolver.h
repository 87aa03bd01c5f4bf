// Host names to addresses. The codes are those of Windows Sockets; on failure, and for the empty
// name, the address is empty.

#pragma once

#include <string_view>

#include "core/str.h"
#include "platform/socket.h"

namespace corvane {

// Takes a dotted quad as it is, and asks getaddrinfo or else gethostbyname for any other name.
[[nodiscard]] int ResolveIpv4(std::string_view host, platform::IpAddress& address,
                              bool use_get_addr_info = false);

// The name may end in '%' and a scope id.
[[nodiscard]] int ResolveIpv6(std::string_view host, platform::IpAddress& address);

// The numeric form; nothing for the empty address.
Str AddressText(const platform::IpAddress& address);

}  // namespace corvane
