#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/unique_handle.h"

namespace corvane::platform {

enum class FileMode {
  kRead,        // An existing file, which others may go on writing.
  kUpdate,      // An existing file, for reading and writing, shared.
  kCreateNew,   // For writing, not shared; fails when the file exists.
  kReplace,     // For writing, not shared; created or emptied.
  kReadTimes,   // A file or directory, only for GetTimes.
  kWriteTimes,  // A file or directory, only for SetTimes.
};

// In milliseconds since 1970-01-01 UTC.
struct FileTimes {
  std::int64_t create = 0;
  std::int64_t access = 0;
  std::int64_t modify = 0;
};

void CloseFileHandle(NativeHandle handle) noexcept;

// A local file. Paths end with a NUL.
class File {
 public:
  // On failure the result is not open.
  static File Open(const char16_t* path, FileMode mode);
  static bool Exists(const char16_t* path);
  static bool Remove(const char16_t* path);

  bool is_open() const { return static_cast<bool>(handle_); }
  void Close() { handle_.reset(); }

  // The number of bytes read, 0 at the end of the file, or nothing on failure.
  [[nodiscard]] std::optional<std::size_t> Read(std::span<std::uint8_t> buffer);
  // True only when every byte was written.
  [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes);
  [[nodiscard]] bool Seek(std::uint64_t offset);
  // Ends the file where its position stands.
  [[nodiscard]] bool Truncate();
  [[nodiscard]] std::optional<std::uint64_t> Size() const;

  [[nodiscard]] std::optional<FileTimes> GetTimes() const;
  // Sets the times that are above 0 and leaves the others.
  [[nodiscard]] bool SetTimes(const FileTimes& times);

 private:
  using Handle = UniqueHandle<CloseFileHandle, ~NativeHandle{0}>;
  Handle handle_;
};

}  // namespace corvane::platform
