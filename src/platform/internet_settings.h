// The current user's proxy configuration in the registry.

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace corvane::platform {

// Nothing when the value is missing, is of another type, or is longer than `max_length`.
std::optional<std::uint32_t> ReadInternetSettingNumber(const char* name);
std::optional<std::string> ReadInternetSettingText(const char* name, std::size_t max_length);

}  // namespace corvane::platform
