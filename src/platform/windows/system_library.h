#pragma once

#include <windows.h>

#include <string_view>

#include "platform/unique_handle.h"

namespace corvane::platform {

void FreeLibraryHandle(NativeHandle handle) noexcept;

// A library of Windows that the component can do without. It is loaded from the system directory
// and nowhere else, so a file of that name beside the host or in its current directory never runs.
class SystemLibrary {
 public:
  SystemLibrary() = default;
  explicit SystemLibrary(std::wstring_view file_name);

  explicit operator bool() const { return static_cast<bool>(module_); }

  // Sets `entry` to the named function, or to null when it or the library is missing.
  template <typename Function>
  void Bind(Function*& entry, const char* name) const {
    const FARPROC address = module_ ? GetProcAddress(module_.as<HMODULE>(), name) : nullptr;
    // Only void (*)() converts to and from every function type without a warning.
    entry = reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(address));
  }

  // Leaves the library loaded for the rest of the process, for entries that are kept as long: it
  // could not be freed safely while the loader unloads this one. Nothing can be bound afterwards.
  void KeepLoaded() { static_cast<void>(module_.release()); }

 private:
  using Handle = UniqueHandle<FreeLibraryHandle>;
  Handle module_;
};

// For the few places that clean up after Wine, and must touch nothing on Windows.
bool RunsUnderWine();

}  // namespace corvane::platform
