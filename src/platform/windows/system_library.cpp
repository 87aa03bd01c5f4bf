#include "platform/windows/system_library.h"

namespace corvane::platform {

void FreeLibraryHandle(NativeHandle handle) noexcept {
  FreeLibrary(reinterpret_cast<HMODULE>(handle));
}

SystemLibrary::SystemLibrary(std::wstring_view file_name) {
  wchar_t path[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length + 1 + file_name.size() >= MAX_PATH) return;
  path[length] = L'\\';
  file_name.copy(path + length + 1, file_name.size());
  // The flag makes the library's own imports come from its directory too.
  module_ = Handle(LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

bool RunsUnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace corvane::platform
