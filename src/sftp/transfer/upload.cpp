#include "sftp/transfer/upload.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "core/str_cat.h"
#include "core/wide_text.h"
#include "platform/clock.h"

namespace corvane {
namespace {

constexpr ExpectedReply kWriteReply{"Write remote file"};

}  // namespace

int FileUpload::PrepareLocalFile() {
  ErrorText& error = session_.error();
  if (local_name_.empty()) {
    return error.Fail(kSftpFileMissing, "You must set LocalFile before attempting to upload.");
  }
  WideStr path;
  StrToWideOrEmpty(path, local_name_, session_.link().HostCodePage());
  if (const int code = FileOpenReadW(file_, path, start_)) {
    return error.Fail(code, "Cannot upload file: LocalFile does not exist.");
  }
  const std::uint64_t size = file_.Size().value_or(start_);
  starts_beyond_end_ = start_ > size;
  total_ = std::max(size, start_) - start_;
  return kOk;
}

OpenPurpose FileUpload::Purpose() const {
  if (kind_ == TransferKind::kAppend) return OpenPurpose::kAppend;
  if (start_ > 0) return OpenPurpose::kResume;
  return settings().overwrite ? OpenPurpose::kReplace : OpenPurpose::kCreate;
}

int FileUpload::OnOpened() {
  if (pacing_ != Pacing::kPipelined) FireTransferBegin();
  converter_ = ConverterFor(settings().local_eol, settings().server_eol);
  next_offset_ = attributes_.known_size().value_or(start_);
  last_written_millis_ = platform::TickMillis();
  return kOk;
}

int FileUpload::SendBlocks() {
  if (source_ == Source::kStarved) source_ = Source::kReading;
  while (source_ == Source::kReading && HasRoom()) RETURN_IF_ERROR(SendBlock());
  return source_ >= Source::kExhausted && blocks_.empty() ? Finish() : kOk;
}

// An acknowledgement is taken before more is sent, so that its buffer is the one to be used next.
bool FileUpload::HasRoom() const {
  if (session_.broken() || session_.link().IsInterrupted()) return false;
  return blocks_.empty() || (blocks_.size() < Window() && !blocks_.front().ticket.answered());
}

// The file is read straight into the request.
int FileUpload::SendBlock() {
  const auto block = blocks_.Append();
  WireBuffer& request = block->request;
  BlockRequestBegin(request, SSH_FXP_WRITE, *handle_, next_offset_, 0);
  const std::size_t header_size = request.size();
  RETURN_IF_ERROR(ReadBlock(request));

  block->length = request.size() - header_size;
  if (block->length == 0) {
    blocks_.Erase(block);
    return kOk;
  }
  WireBufWriteUint32At(request, header_size - sizeof(block->length), block->length);
  next_offset_ += block->length;
  sent_ += block->length;
  block->ticket = session_.Post(request);
  if (pacing_ == Pacing::kAlone && !session_.broken()) ReportProgress(*block);
  return kOk;
}

// Appends the next block, which may be empty.
int FileUpload::ReadBlock(WireBuffer& out) {
  if (!converter_) return ReadFromFile(out);

  if (converted_.empty()) {
    unconverted_.Clear();
    RETURN_IF_ERROR(ReadFromFile(unconverted_));
    converter_->ConvertLineEnds(unconverted_, converted_);
    if (source_ == Source::kExhausted) converter_->Finish(converted_);
  }
  // Longer line ends could make a request that is more than servers take.
  const std::string_view block = converted_.view().substr(0, SftpSettings::kLargestFileData);
  out.Append(block);
  converted_.RemovePrefix(block.size());
  if (!converted_.empty()) source_ = Source::kReading;
  return kOk;
}

int FileUpload::ReadFromFile(Str& out) {
  // Asked first, so that the last look at the file comes after the time is up.
  const bool may_grow = MayGrow();
  const std::size_t old_size = out.size();
  std::size_t count = 0;
  const int code = FileReadSome(file_, out.Extend(BlockSize()), count);
  out.Resize(old_size + count);
  if (count == 0) source_ = may_grow ? Source::kStarved : Source::kExhausted;
  return code == kOk ? kOk : session_.error().Fail(code, SocketErrorText(code));
}

bool FileUpload::MayGrow() const {
  if (!settings().real_time_upload) return false;
  const bool writing = blocks_.size() > 1;  // Besides the block that is being filled.
  return writing || platform::TickMillis() - last_written_millis_ <
                        settings().real_time_upload_age_limit * kMillisPerSecond;
}

int FileUpload::TakeBlock(const Block& block, const ReplyTicket& ticket) {
  SftpReply reply;
  RETURN_IF_ERROR(session_.Take(ticket, kWriteReply, reply));
  if (pacing_ != Pacing::kAlone && source_ != Source::kStopped) {
    ReportProgress(blocks_.empty() ? block : blocks_.back());
  }
  last_written_millis_ = platform::TickMillis();
  return kOk;
}

void FileUpload::ReportProgress(const Block& last) {
  const auto total = settings().real_time_upload ? std::nullopt : std::optional(total_);
  const ByteView data = last.request.bytes().last(last.length);
  if (FireTransferProgress(sent_, total, data)) source_ = Source::kStopped;
}

// The writes that are on their way still have to succeed.
int FileUpload::StopBlocks() {
  source_ = Source::kStopped;
  return kOk;
}

int FileUpload::Finish() {
  if (Purpose() != OpenPurpose::kResume) return EndWithAttributes(false);
  // A resume that began beyond the local file's end has sent nothing, and the remote file is no
  // copy of it: it keeps its size and its times.
  if (starts_beyond_end_ && sent_ == 0) {
    EndData();
    return kOk;
  }
  // The file that is resumed may have been longer. One that the host has stopped, or that has
  // failed, is left as it is, for a later resume. Where the server converts the text, the bytes
  // that were sent are not those of its file, and no size would be right.
  if (source_ == Source::kExhausted && !opened_as_text_) {
    EndDataAfterSize();
    return kOk;
  }
  return EndWithAttributes(false);
}

// Many servers refuse to set attributes, so the size is set only where the remote file is longer
// than the copy. Where the server does not tell, it may be.
int FileUpload::OnRemoteSize(std::optional<std::uint64_t> size) {
  return EndWithAttributes(!size || *size > next_offset_);
}

int FileUpload::EndWithAttributes(bool set_size) {
  std::vector<WireBuffer> set_stats;
  if (set_size) set_stats.push_back(SetSizeRequest());
  // After the size, which would change the time of the last write.
  if (settings().preserve_file_time && !session_.link().IsInterrupted()) {
    RETURN_IF_ERROR(FailToFinish(SetRemoteFileTimes(set_stats.emplace_back())));
  }
  EndDataWith(std::move(set_stats));
  return kOk;
}

WireBuffer FileUpload::SetSizeRequest() const {
  const SftpFileAttributes attributes{.flags = SSH_FILEXFER_ATTR_SIZE,
                                      .size = static_cast<std::int64_t>(next_offset_)};
  WireBuffer request;
  // A size alone fits every version.
  IgnoreError(SetStatRequest(SSH_FXP_FSETSTAT, *handle_, attributes, session_.version(), request,
                             session_.error()));
  return request;
}

int FileUpload::SetRemoteFileTimes(WireBuffer& request) {
  FileTimes times;
  if (const int code = FileGetTimes(local_name_, session_.link().HostCodePage(), times)) {
    const Str reason = SocketErrorText(code);
    events().OnBackgroundError(kSftpInvalidAttributes,
                               StrCat("Failed to set remote file times. (", reason, ")"), "", "");
    return session_.error().Fail(code, reason);
  }
  const SftpFileAttributes attributes{.flags = SSH_FILEXFER_ATTR_ACCESSTIME |
                                               SSH_FILEXFER_ATTR_CREATETIME |
                                               SSH_FILEXFER_ATTR_MODIFYTIME,
                                      .access_time = {times.access},
                                      .create_time = {times.create},
                                      .modify_time = {times.modify}};
  const int version = session_.version();
  ErrorText& error = session_.error();
  // Times without an owner or a group fit every version.
  IgnoreError(
      version < 4
          ? SetStatRequest(SSH_FXP_SETSTAT, remote_path_, attributes, version, request, error)
          : SetStatRequest(SSH_FXP_FSETSTAT, *handle_, attributes, version, request, error));
  return kOk;
}

// A full disk or a quota may show only here.
int FileUpload::TakeCloseReply(const ReplyTicket& ticket) {
  SftpReply reply;
  return session_.Take(ticket, kCloseReply, reply);
}

}  // namespace corvane
