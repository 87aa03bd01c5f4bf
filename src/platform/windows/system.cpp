#include "platform/system.h"

#include <windows.h>

#include "platform/windows/system_library.h"

namespace corvane::platform {
namespace {

OsVersion ReadOsVersion() {
  const SystemLibrary ntdll(L"ntdll.dll");
  LONG(WINAPI * get_version)(OSVERSIONINFOW*) = nullptr;
  ntdll.Bind(get_version, "RtlGetVersion");

  OSVERSIONINFOW info{.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW)};
  if (get_version == nullptr || get_version(&info) != 0) return {};
  return {info.dwMajorVersion, info.dwMinorVersion};
}

}  // namespace

std::uint32_t LastSystemError() noexcept { return GetLastError(); }

void SetLastSystemError(std::uint32_t error) noexcept { SetLastError(error); }

OsVersion GetOsVersion() {
  static const OsVersion kVersion = ReadOsVersion();
  return kVersion;
}

}  // namespace corvane::platform
