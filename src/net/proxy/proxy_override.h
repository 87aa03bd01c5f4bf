#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// Whether the system's list of exceptions, such as "*.corp.example;gate;8022", says that this
// target is to be reached without the proxy.
bool ProxyOverrideMatches(std::string_view list, std::string_view host, std::int32_t port);

}  // namespace corvane
