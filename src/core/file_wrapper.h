#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"
#include "platform/file.h"

namespace corvane {

using FileWrapper = platform::File;
using platform::FileTimes;

// Opening closes what `file` held, and on failure leaves it closed: with kFileOpenFailed for
// reading, kFileCreateFailed for writing, or kFileSeekFailed. A name that ends in A takes its path
// in the system's code page.

[[nodiscard]] int FileOpenReadW(FileWrapper& file, const WideStr& path, std::uint64_t offset = 0);
[[nodiscard]] int FileOpenReadA(FileWrapper& file, std::string_view path, std::uint64_t offset = 0);
// Fails when the file exists.
[[nodiscard]] int FileCreateNewW(FileWrapper& file, const WideStr& path);
// Offset 0 creates or empties the file; any other continues one that exists.
[[nodiscard]] int FileOpenWriteW(FileWrapper& file, const WideStr& path, std::uint64_t offset = 0);
[[nodiscard]] int FileOpenWriteA(FileWrapper& file, std::string_view path);
// Creates the file, or goes to the end of the one that exists.
[[nodiscard]] int FileOpenAppendA(FileWrapper& file, std::string_view path);

// These fail with kFileNotOpen on a closed file. Any other failure closes it.

// Reads up to a buffer full; `count` is 0 at the end of the file.
[[nodiscard]] int FileReadSome(FileWrapper& file, MutableBytes buffer, std::size_t& count);
// Fills the buffer, or fails with kFileTooShort.
[[nodiscard]] int FileRead(FileWrapper& file, MutableBytes buffer);
[[nodiscard]] int FileWrite(FileWrapper& file, ByteView bytes);
// Ends the file after what has been written, with kFileWriteFailed on failure.
[[nodiscard]] int FileTruncate(FileWrapper& file);

// The times of a file or directory; kFileOpenFailed or kFileTimesFailed. Setting leaves the times
// that are not above 0 as they are.
[[nodiscard]] int FileGetTimes(std::string_view path, std::uint32_t code_page, FileTimes& times);
[[nodiscard]] int FileSetTimes(std::string_view path, std::uint32_t code_page,
                               const FileTimes& times);

}  // namespace corvane
