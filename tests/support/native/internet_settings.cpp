// There is no registry.

#include "platform/internet_settings.h"

namespace corvane::platform {

std::optional<std::uint32_t> ReadInternetSettingNumber(const char*) { return std::nullopt; }

std::optional<std::string> ReadInternetSettingText(const char*, std::size_t) {
  return std::nullopt;
}

}  // namespace corvane::platform
