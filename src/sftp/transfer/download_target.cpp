/*
 * Decides when a download's local file is created, resumed or replaced. Check stores the settings,
 * Open creates or resumes, and Write opens a file to be replaced on its first call. A successful
 * open sets begun_, which End and Discard consult before they cut or delete.
 */
#include "sftp/transfer/download_target.h"

#include <optional>

#include "core/errors.h"
#include "core/wide_text.h"

namespace corvane {

int DownloadTarget::Check(std::string_view name, std::uint32_t code_page, std::uint64_t start,
                          bool overwrite) {
  name_ = name;
  start_ = start;
  overwrite_ = overwrite;
  if (const int code = StrToWide(path_, name, code_page)) {
    return error_.Fail(code, SocketErrorText(code));
  }
  if (start > 0 && !FileWrapper::Exists(path_.c_str())) {
    return error_.Fail(kSftpFileMissing,
                       "Cannot download file: LocalFile does not exist and StartByte > 0");
  }
  return start == 0 && !overwrite && FileWrapper::Exists(path_.c_str()) ? FailExists() : kOk;
}

int DownloadTarget::Open() {
  if (name_.empty()) return kOk;
  if (start_ > 0) return Begin(FileOpenWriteW(file_, path_, start_));

  // Trying to create comes before asking whether the file exists, so one that appeared since Check
  // is kept unless overwrite_ is set.
  const int code = FileCreateNewW(file_, path_);
  if (code == kOk || !FileWrapper::Exists(path_.c_str())) return Begin(code);
  return overwrite_ ? kOk : FailExists();
}

int DownloadTarget::Write(ByteView bytes) {
  if (name_.empty()) return kOk;
  if (!begun_) RETURN_IF_ERROR(Begin(FileOpenWriteW(file_, path_)));
  const int code = FileWrite(file_, bytes);
  if (code != kOk) return error_.Fail(code, SocketErrorText(code));
  written_ += bytes.size();
  return kOk;
}

int DownloadTarget::End() {
  if (!begun_ || start_ == 0) return kOk;
  const std::optional<std::uint64_t> size = file_.Size();
  // With start_ 100 and 50 bytes written, a size of 150 or less needs no cut; 200 or an unknown
  // size does.
  if (size && *size <= start_ + written_) return kOk;
  const int code = FileTruncate(file_);
  return code == kOk ? kOk : error_.Fail(code, SocketErrorText(code));
}

void DownloadTarget::Discard() {
  Close();
  // A file still waiting to be replaced has begun_ false, and a resumed one has start_ above 0, so
  // both stay.
  if (begun_ && start_ == 0) FileWrapper::Remove(path_.c_str());
}

int DownloadTarget::Begin(int open_code) {
  begun_ = open_code == kOk;
  if (begun_) return kOk;
  return error_.Fail(kNotAvailable, "Cannot create file: Could not find a part of the path '",
                     name_, "'.");
}

int DownloadTarget::FailExists() {
  return error_.Fail(kSftpLocalFileExists,
                     "Cannot download file: LocalFile exists and Overwrite is set to false.");
}

}  // namespace corvane
