#include "core/file_wrapper.h"

#include <optional>

#include "core/errors.h"
#include "core/wide_text.h"

namespace corvane {
namespace {

using platform::FileMode;

// A path that cannot be converted becomes the empty one, which no opening accepts.
WideStr WidePath(std::string_view path, std::uint32_t code_page = kAnsiCodePage) {
  WideStr wide;
  StrToWideOrEmpty(wide, path, code_page);
  return wide;
}

int CloseAndFail(FileWrapper& file, int code) {
  file.Close();
  return code;
}

int Open(FileWrapper& file, const WideStr& path, FileMode mode, int failure,
         std::uint64_t offset = 0) {
  file.Close();
  file = FileWrapper::Open(path.c_str(), mode);
  if (!file.is_open()) return failure;
  return offset == 0 || file.Seek(offset) ? kOk : CloseAndFail(file, kFileSeekFailed);
}

}  // namespace

int FileOpenReadW(FileWrapper& file, const WideStr& path, std::uint64_t offset) {
  return Open(file, path, FileMode::kRead, kFileOpenFailed, offset);
}

int FileOpenReadA(FileWrapper& file, std::string_view path, std::uint64_t offset) {
  return FileOpenReadW(file, WidePath(path), offset);
}

int FileCreateNewW(FileWrapper& file, const WideStr& path) {
  return Open(file, path, FileMode::kCreateNew, kFileCreateFailed);
}

int FileOpenWriteW(FileWrapper& file, const WideStr& path, std::uint64_t offset) {
  const FileMode mode = offset == 0 ? FileMode::kReplace : FileMode::kUpdate;
  return Open(file, path, mode, kFileCreateFailed, offset);
}

int FileOpenWriteA(FileWrapper& file, std::string_view path) {
  return FileOpenWriteW(file, WidePath(path));
}

int FileOpenAppendA(FileWrapper& file, std::string_view path) {
  const WideStr wide = WidePath(path);
  if (FileCreateNewW(file, wide) == kOk) return kOk;
  RETURN_IF_ERROR(Open(file, wide, FileMode::kUpdate, kFileCreateFailed));
  const std::optional<std::uint64_t> size = file.Size();
  return size && file.Seek(*size) ? kOk : CloseAndFail(file, kFileSeekFailed);
}

int FileReadSome(FileWrapper& file, MutableBytes buffer, std::size_t& count) {
  count = 0;
  if (!file.is_open()) return kFileNotOpen;
  const std::optional<std::size_t> read = file.Read(buffer);
  if (!read) return CloseAndFail(file, kFileReadFailed);
  count = *read;
  return kOk;
}

int FileRead(FileWrapper& file, MutableBytes buffer) {
  std::size_t count = 0;
  RETURN_IF_ERROR(FileReadSome(file, buffer, count));
  return count == buffer.size() ? kOk : CloseAndFail(file, kFileTooShort);
}

int FileWrite(FileWrapper& file, ByteView bytes) {
  if (!file.is_open()) return kFileNotOpen;
  return bytes.empty() || file.Write(bytes) ? kOk : CloseAndFail(file, kFileWriteFailed);
}

int FileTruncate(FileWrapper& file) {
  if (!file.is_open()) return kFileNotOpen;
  return file.Truncate() ? kOk : CloseAndFail(file, kFileWriteFailed);
}

int FileGetTimes(std::string_view path, std::uint32_t code_page, FileTimes& times) {
  FileWrapper file;
  RETURN_IF_ERROR(Open(file, WidePath(path, code_page), FileMode::kReadTimes, kFileOpenFailed));
  const std::optional<FileTimes> read = file.GetTimes();
  if (!read) return kFileTimesFailed;
  times = *read;
  return kOk;
}

int FileSetTimes(std::string_view path, std::uint32_t code_page, const FileTimes& times) {
  if (times.create < 1 && times.access < 1 && times.modify < 1) return kOk;
  FileWrapper file;
  RETURN_IF_ERROR(Open(file, WidePath(path, code_page), FileMode::kWriteTimes, kFileOpenFailed));
  return file.SetTimes(times) ? kOk : kFileTimesFailed;
}

}  // namespace corvane
