#include "platform/internet_settings.h"

#include <windows.h>

#include "platform/unique_handle.h"

namespace corvane::platform {
namespace {

void CloseRegistryKey(NativeHandle key) noexcept { RegCloseKey(reinterpret_cast<HKEY>(key)); }

bool ReadValue(const char* name, DWORD types, void* buffer, DWORD size) {
  constexpr char kPath[] = R"(Software\Microsoft\Windows\CurrentVersion\Internet Settings)";
  HKEY opened = nullptr;
  LSTATUS status = RegOpenKeyExA(HKEY_CURRENT_USER, kPath, 0, KEY_QUERY_VALUE, &opened);
  if (status == ERROR_FILE_NOT_FOUND) {
    status = RegOpenKeyExA(HKEY_CURRENT_USER, kPath, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &opened);
  }
  if (status != ERROR_SUCCESS) return false;
  const UniqueHandle<CloseRegistryKey> key(opened);
  return RegGetValueA(key.as<HKEY>(), nullptr, name, types, nullptr, buffer, &size) ==
         ERROR_SUCCESS;
}

}  // namespace

std::optional<std::uint32_t> ReadInternetSettingNumber(const char* name) {
  DWORD value = 0;
  if (!ReadValue(name, RRF_RT_DWORD, &value, sizeof(value))) return std::nullopt;
  return value;
}

std::optional<std::string> ReadInternetSettingText(const char* name, std::size_t max_length) {
  std::string value(max_length + 1, '\0');
  if (!ReadValue(name, RRF_RT_REG_SZ, value.data(), static_cast<DWORD>(value.size()))) {
    return std::nullopt;
  }
  return value.substr(0, value.find('\0'));
}

}  // namespace corvane::platform
