#include "sftp/transfer/download.h"

#include <algorithm>

#include "core/str_cat.h"
#include "sftp/remote_files.h"

namespace corvane {
namespace {

constexpr ExpectedReply kReadReply{"Remote remote file", SSH_FXP_DATA, SSH_FX_EOF};

// How often in a row a read is repeated that has brought neither data nor the end of the file.
constexpr int kMostEmptyReplies = 3;

}  // namespace

void FileDownload::FireTransferDone() {
  SftpTransfer::FireTransferDone();
  if (settings().preserve_file_time && target_.begun() && copied_) SetLocalFileTimes();
}

void FileDownload::SetLocalFileTimes() {
  const std::uint32_t code_page = session_.link().HostCodePage();
  if (const int code = FileSetTimes(local_name_, code_page, attributes_.times())) {
    events().OnBackgroundError(code, StrCat("Failed to set the file time.(file:", local_name_, ")"),
                               "", "");
  }
}

int FileDownload::PrepareLocalFile() {
  // A sequential download complains of the remote name before the local one.
  if (pacing_ != Pacing::kPipelined) {
    RETURN_IF_ERROR(RequireRemoteName(remote_name_, session_.error()));
  }
  if (local_name_.empty()) {
    if (pacing_ != Pacing::kInTurns) return kOk;
    return session_.error().Fail(kSftpFileMissing,
                                 "You must set LocalFile before attempting to download.");
  }
  return target_.Check(local_name_, session_.link().HostCodePage(), start_, settings().overwrite);
}

int FileDownload::OnOpened() {
  RETURN_IF_ERROR(target_.Open());
  if (pacing_ != Pacing::kPipelined) FireTransferBegin();
  converter_ = ConverterFor(settings().server_eol, settings().local_eol);
  block_size_ = BlockSize();
  expected_end_ = attributes_.known_size();
  return kOk;
}

int FileDownload::SendBlocks() {
  // Where the server ignores offsets, a short reply could not be made up for afterwards.
  const std::size_t window = opened_as_text_ ? 1 : Window();
  // The guess is that each reply will be as long as the longest so far.
  const std::uint32_t stride = longest_reply_ != 0 ? longest_reply_ : block_size_;

  while (blocks_.size() < window && !AskedBeyondEnd()) {
    std::uint64_t offset = position_;
    if (!blocks_.empty()) {
      offset = blocks_.back().offset + std::min(blocks_.back().length, stride);
      offset = std::min(offset, expected_end_.value_or(offset));
    }
    PostRead(blocks_.end(), offset, block_size_);
  }
  return kOk;
}

// One read at the expected end is enough to learn that the file does end there.
bool FileDownload::AskedBeyondEnd() const {
  return expected_end_ && !blocks_.empty() && blocks_.back().offset >= *expected_end_;
}

void FileDownload::PostRead(Blocks::Iterator before, std::uint64_t offset, std::uint32_t length) {
  Block& block = *blocks_.Insert(before);
  block.offset = offset;
  block.length = length;
  BlockRequestBegin(block.request, SSH_FXP_READ, *handle_, offset, length);
  block.ticket = session_.Post(block.request);
}

int FileDownload::TakeBlock(const Block& block, const ReplyTicket& ticket) {
  SftpReply reply;
  RETURN_IF_ERROR(session_.Take(ticket, kReadReply, reply));
  if (reply.status == SSH_FX_EOF) return TakeEnd();

  std::string_view data;
  RETURN_IF_ERROR(ReadReplyString(reply, SSH_FXP_DATA, data, session_.error()));
  if (data.size() > block.length) {
    return FailInvalidReply(session_.error(), "expected at most ", block.length,
                            " bytes of data; received ", data.size());
  }
  RETURN_IF_ERROR(data.empty() ? TakeEmptyData() : TakeData(data));
  CorrectGuesses(data.size());
  return kOk;
}

int FileDownload::TakeData(ByteView data) {
  if (converter_) {
    converted_.Clear();
    converter_->ConvertLineEnds(data, converted_);
  }
  RETURN_IF_ERROR(target_.Write(converter_ ? converted_.bytes() : data));

  position_ += data.size();
  empty_replies_ = 0;
  if (expected_end_ < position_) expected_end_.reset();
  return FireTransferProgress(position_, attributes_.known_size(), data) ? StopBlocks() : kOk;
}

// Only where the file is known to end can this be taken to mean the end.
int FileDownload::TakeEmptyData() {
  if (expected_end_ == position_) return TakeEnd();
  if (++empty_replies_ <= kMostEmptyReplies) return kOk;
  return FailInvalidReply(session_.error(), "the responses hold no data");
}

void FileDownload::CorrectGuesses(std::uint32_t received) {
  const bool stride_changes = received > longest_reply_;
  longest_reply_ = std::max(longest_reply_, received);
  if (blocks_.empty() || blocks_.front().offset == position_) return;

  // With another stride all the guesses are wrong; otherwise just this one reply has left a gap.
  if (stride_changes || blocks_.front().offset < position_) return DropBlocks();
  PostRead(blocks_.begin(), position_, blocks_.front().offset - position_);
}

int FileDownload::StopBlocks() {
  if (target_.begun()) return Finish();
  EndData();
  return kOk;
}

// Only here does a resumed file end. Where the host or an abort stops the data, a later resume goes
// on from what is there.
//
// A resume that has received nothing may have begun beyond the remote file's end, and then the
// local file is no copy of it. So unless the remote file is known to end at the start, the local
// file keeps its size and its times.
int FileDownload::TakeEnd() {
  RETURN_IF_ERROR(Finish());
  copied_ = start_ == 0 || position_ > start_ || attributes_.known_size() == start_;
  return copied_ ? target_.End() : kOk;
}

int FileDownload::Finish() {
  EndData();
  converted_.Clear();
  if (converter_) converter_->Finish(converted_);
  return target_.Write(converted_);
}

int FileDownload::TakeCloseReply(const ReplyTicket& ticket) {
  SftpReply reply;
  const int code =
      session_.Take(ticket, {kCloseReply.operation, SSH_FXP_STATUS, SSH_FX_EOF}, reply);
  return pacing_ == Pacing::kPipelined ? code : kOk;
}

// After any other failure the bytes that have arrived are worth keeping, to resume from.
void FileDownload::OnFailed(int code) {
  if (code == kSftpRequestFailed && pacing_ == Pacing::kPipelined) target_.Discard();
}

}  // namespace corvane
