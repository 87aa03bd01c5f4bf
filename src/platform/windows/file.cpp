#include "platform/file.h"

#include <windows.h>

#include "platform/windows/file_time.h"

namespace corvane::platform {
namespace {

struct Opening {
  DWORD access;
  DWORD sharing;
  DWORD disposition;
  DWORD flags;
};

Opening OpeningFor(FileMode mode) {
  constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE;
  switch (mode) {
    case FileMode::kRead:
      return {GENERIC_READ, kShared, OPEN_EXISTING, 0};
    case FileMode::kUpdate:
      return {GENERIC_READ | GENERIC_WRITE, kShared, OPEN_EXISTING, 0};
    case FileMode::kCreateNew:
      return {GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL};
    case FileMode::kReplace:
      return {GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL};
    case FileMode::kReadTimes:
      return {FILE_READ_ATTRIBUTES, kShared, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS};
    case FileMode::kWriteTimes:
      return {FILE_WRITE_ATTRIBUTES, kShared, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS};
  }
  return {};
}

const wchar_t* Wide(const char16_t* path) { return reinterpret_cast<const wchar_t*>(path); }

}  // namespace

void CloseFileHandle(NativeHandle handle) noexcept {
  CloseHandle(reinterpret_cast<HANDLE>(handle));
}

File File::Open(const char16_t* path, FileMode mode) {
  const Opening how = OpeningFor(mode);
  File file;
  file.handle_ = Handle(CreateFileW(Wide(path), how.access, how.sharing, nullptr, how.disposition,
                                    how.flags, nullptr));
  return file;
}

bool File::Exists(const char16_t* path) {
  return GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES;
}

bool File::Remove(const char16_t* path) { return DeleteFileW(Wide(path)); }

std::optional<std::size_t> File::Read(std::span<std::uint8_t> buffer) {
  DWORD count = 0;
  const auto size = static_cast<DWORD>(buffer.size());
  if (!ReadFile(handle_.as<HANDLE>(), buffer.data(), size, &count, nullptr)) return std::nullopt;
  return count;
}

bool File::Write(std::span<const std::uint8_t> bytes) {
  DWORD count = 0;
  const auto size = static_cast<DWORD>(bytes.size());
  return WriteFile(handle_.as<HANDLE>(), bytes.data(), size, &count, nullptr) &&
         count == bytes.size();
}

bool File::Seek(std::uint64_t offset) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(handle_.as<HANDLE>(), position, nullptr, FILE_BEGIN);
}

bool File::Truncate() { return SetEndOfFile(handle_.as<HANDLE>()); }

std::optional<std::uint64_t> File::Size() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle_.as<HANDLE>(), &size)) return std::nullopt;
  return size.QuadPart;
}

std::optional<FileTimes> File::GetTimes() const {
  FILETIME create;
  FILETIME access;
  FILETIME modify;
  if (!GetFileTime(handle_.as<HANDLE>(), &create, &access, &modify)) return std::nullopt;
  return FileTimes{ToUnixMillis(create), ToUnixMillis(access), ToUnixMillis(modify)};
}

bool File::SetTimes(const FileTimes& times) {
  const FILETIME create = ToFileTime(times.create);
  const FILETIME access = ToFileTime(times.access);
  const FILETIME modify = ToFileTime(times.modify);
  return SetFileTime(handle_.as<HANDLE>(), times.create > 0 ? &create : nullptr,
                     times.access > 0 ? &access : nullptr, times.modify > 0 ? &modify : nullptr);
}

}  // namespace corvane::platform
