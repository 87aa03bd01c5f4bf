/*
 * Carries out file operations with POSIX descriptors, after turning UTF-16 paths into UTF-8.
 * Reads, writes and truncations first consult a countdown kept for the calling thread, which a
 * test sets through FailFileAccess to make one of them fail. Opening, seeking and the queries for
 * size and times do not count. Times cross the interface as milliseconds since the Unix epoch.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/code_page.h"
#include "support/native/controls.h"

namespace corvane::platform {
namespace {

thread_local int accesses = 0;
thread_local int failing_access = 0;

// Counts only while a failure is set. With 2, the first access passes, the second fails and the
// third passes again.
bool NextAccessFails() { return failing_access != 0 && ++accesses == failing_access; }

std::string Utf8(std::u16string_view path) {
  // A UTF-16 unit needs at most three bytes of UTF-8, and a surrogate pair takes four for its two
  // units. The string is then cut to the length written.
  std::string utf8(3 * path.size(), '\0');
  utf8.resize(FromUtf16(kUtf8CodePage, path, utf8));
  return utf8;
}

int FlagsFor(FileMode mode) {
  switch (mode) {
    case FileMode::kUpdate:
      return O_RDWR;
    case FileMode::kCreateNew:
      // O_EXCL makes the call fail if the file is already there.
      return O_WRONLY | O_CREAT | O_EXCL;
    case FileMode::kReplace:
      return O_WRONLY | O_CREAT | O_TRUNC;
    default:
      return O_RDONLY;
  }
}

std::optional<struct stat> StatusOf(NativeHandle handle) {
  struct stat status{};
  if (fstat(static_cast<int>(handle), &status) != 0) return std::nullopt;
  return status;
}

std::int64_t ToMillis(const timespec& time) {
  // Drops what is below a millisecond: 2 s and 345,678,900 ns give 2345.
  return time.tv_sec * 1000 + time.tv_nsec / 1'000'000;
}

timespec ToTimespec(std::int64_t millis) {
  // Zero or less means that this time is to stay as it is, which futimens does for UTIME_OMIT.
  if (millis < 1) return {0, UTIME_OMIT};
  return {millis / 1000, millis % 1000 * 1'000'000};
}

}  // namespace

void CloseFileHandle(NativeHandle handle) noexcept { close(static_cast<int>(handle)); }

File File::Open(const char16_t* path, FileMode mode) {
  File file;
  // The process's umask still narrows the mode 0666 of a new file.
  file.handle_.reset(open(Utf8(path).c_str(), FlagsFor(mode) | O_CLOEXEC, 0666));
  // Windows does not open a directory for reading.
  if (file.is_open() && mode == FileMode::kRead && S_ISDIR(StatusOf(file.handle_.get())->st_mode)) {
    file.Close();
  }
  return file;
}

bool File::Exists(const char16_t* path) { return access(Utf8(path).c_str(), F_OK) == 0; }

bool File::Remove(const char16_t* path) { return unlink(Utf8(path).c_str()) == 0; }

// Zero bytes mean the end of the file, while no value means failure.
std::optional<std::size_t> File::Read(std::span<std::uint8_t> buffer) {
  if (NextAccessFails()) return std::nullopt;
  const ssize_t count = read(static_cast<int>(handle_.get()), buffer.data(), buffer.size());
  if (count < 0) return std::nullopt;
  return count;
}

bool File::Write(std::span<const std::uint8_t> bytes) {
  if (NextAccessFails()) return false;
  // A write that takes only part of the bytes counts as a failure, though that part is in the
  // file.
  return write(static_cast<int>(handle_.get()), bytes.data(), bytes.size()) == std::ssize(bytes);
}

bool File::Seek(std::uint64_t offset) {
  return lseek(static_cast<int>(handle_.get()), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

// Makes the file end at the current position, so callers seek first.
bool File::Truncate() {
  if (NextAccessFails()) return false;
  const int descriptor = static_cast<int>(handle_.get());
  const off_t position = lseek(descriptor, 0, SEEK_CUR);
  return position >= 0 && ftruncate(descriptor, position) == 0;
}

std::optional<std::uint64_t> File::Size() const {
  const auto status = StatusOf(handle_.get());
  if (!status) return std::nullopt;
  return status->st_size;
}

std::optional<FileTimes> File::GetTimes() const {
  const auto status = StatusOf(handle_.get());
  if (!status) return std::nullopt;
  // The first value is the time of the last status change. SetTimes cannot set it, since futimens
  // takes only the access and modification times.
  return FileTimes{ToMillis(status->st_ctim), ToMillis(status->st_atim), ToMillis(status->st_mtim)};
}

bool File::SetTimes(const FileTimes& times) {
  const timespec both[] = {ToTimespec(times.access), ToTimespec(times.modify)};
  return futimens(static_cast<int>(handle_.get()), both) == 0;
}

}  // namespace corvane::platform

// Sets the next failure and reports whether the previous one was reached, starting the count
// again. After FailFileAccess(2) and two reads, FailFileAccess(0) returns true and turns failures
// off; after one read it returns false.
bool corvane::test::FailFileAccess(int nth) {
  const int asked = std::exchange(platform::failing_access, nth);
  return std::exchange(platform::accesses, 0) >= asked && asked != 0;
}
