#pragma once

#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/file_wrapper.h"
#include "core/str.h"

namespace corvane {

// The local file of a download, which is touched as late as possible: one that exists keeps its
// content until the server has delivered something to take its place.
class DownloadTarget {
 public:
  explicit DownloadTarget(ErrorText& error) : error_(error) {}

  // Fails where the settings forbid the download, and changes nothing on the disk. Without a call
  // of this there is no file, and the others do nothing.
  [[nodiscard]] int Check(std::string_view name, std::uint32_t code_page, std::uint64_t start,
                          bool overwrite);
  // Creates a new file, or opens the one to resume. A file to be replaced is left for Write.
  [[nodiscard]] int Open();
  // The first call, which may be one without bytes, empties a file that is to be replaced.
  [[nodiscard]] int Write(ByteView bytes);
  // The data has ended. A file that was resumed may have been longer, and ends here too; one that
  // was shorter than the start is not filled up.
  [[nodiscard]] int End();
  void Close() { file_.Close(); }
  // Also deletes the file, if nothing in it is older than this download.
  void Discard();

  // Whether the file has been opened, and so holds this download.
  bool begun() const { return begun_; }

 private:
  [[nodiscard]] int Begin(int open_code);
  [[nodiscard]] int FailExists();

  ErrorText& error_;
  Str name_;
  WideStr path_;
  std::uint64_t start_ = 0;
  bool overwrite_ = false;
  FileWrapper file_;
  std::uint64_t written_ = 0;  // Since the start.
  bool begun_ = false;
};

}  // namespace corvane
