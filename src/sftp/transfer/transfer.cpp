/*
 * Takes one file through a chain of states: a stat for downloads and appends, the open, the data,
 * an optional size query and attribute requests, and the close. Send posts and Receive takes the
 * answers; at most one request_ is in flight outside the data state, while blocks_ holds the reads
 * or writes during it. Subclasses move the blocks and leave the data state through one of the
 * EndData methods. Failures come back as codes to FailOn, which steers to the close if there is a
 * handle, and otherwise straight to the end.
 */
#include "sftp/transfer/transfer.h"

#include <algorithm>
#include <utility>

#include "sftp/remote_files.h"

namespace corvane {
namespace {

constexpr int kUnknownPercent = -1;

// A file may have grown, and a text may get longer on its way: neither passes 100.
int Percent(std::uint64_t count, std::optional<std::uint64_t> total) {
  if (total.value_or(0) == 0) return kUnknownPercent;
  // 1 of 3 gives 33, and 5 of 4 is cut to 4 of 4 and gives 100. The floating-point product cannot
  // overflow as an integer one could.
  return static_cast<int>(100.0L * std::min(count, *total) / *total);
}

}  // namespace

SftpTransfer::SftpTransfer(SftpSession& session, TransferKind kind, Pacing pacing,
                           const TransferJob& job)
    : session_(session),
      kind_(kind),
      pacing_(pacing),
      local_name_(job.local_name),
      remote_name_(job.remote_name),
      start_(job.start) {}

void SftpTransfer::Prepare() {
  FailOn(PrepareLocalFile());
  if (!ended()) FailOn(RequireRemoteName(remote_name_, session_.error()));
}

void SftpTransfer::Send() {
  if (session_.broken()) return;
  if (session_.link().IsInterrupted()) FailOn(WindDown());
  if (moves_data()) FailOn(SendBlocks());
  // The state is read anew, since SendBlocks may just have ended the data; the next request then
  // leaves in the same call.
  if (!moves_data() && !ended() && !request_ && !session_.broken()) PostRequest();
}

void SftpTransfer::Receive() {
  if (moves_data()) return FailOn(TakeBlocks());
  // request_ is emptied before the reply is handled, so that the next Send finds room to post.
  if (request_.answered()) FailOn(TakeReply(std::exchange(request_, {})));
}

void SftpTransfer::Abandon() {
  const bool close_posted = state_ == SftpTransferState::kClose && request_;
  // Has to come before End, which forgets the handle. A close already on its way must not be
  // followed by a second one.
  if (handle_ && !close_posted) session_.CloseLater(*handle_);
  End();
}

bool SftpTransfer::ready() const {
  const ReplyTicket* const oldest = OldestRequest();
  // Replies are taken in order, so an answer to a later block does not count while the oldest is
  // still open.
  return oldest != nullptr ? oldest->answered() : !(moves_data() && starved());
}

const ReplyTicket* SftpTransfer::OldestRequest() const {
  if (request_) return &request_;
  return blocks_.empty() ? nullptr : &blocks_.front().ticket;
}

// An open that has been posted is waited for, since its handle has to be closed.
int SftpTransfer::WindDown() {
  if (moves_data()) return StopBlocks();
  // Relies on the order of the enum: before kOpen there is no handle to close, so a stat in flight
  // can simply be released. Later states run on to their close.
  if (state_ < SftpTransferState::kOpen || (state_ == SftpTransferState::kOpen && !request_)) End();
  return kOk;
}

void SftpTransfer::PostRequest() {
  const int version = session_.version();
  if (state_ == SftpTransferState::kNew) {
    remote_path_ = settings().PathOf(remote_name_);
    state_ = kind_ == TransferKind::kUpload ? SftpTransferState::kOpen : SftpTransferState::kStat;
  }
  if (state_ == SftpTransferState::kStat) {
    request_ =
        session_.Post(StatRequest(SSH_FXP_STAT, remote_path_, WantedAttributes::kAll, version));
  } else if (state_ == SftpTransferState::kOpen) {
    const TransferMode mode = settings().transfer_mode;
    opened_as_text_ = mode == TransferMode::kText && version >= 4;
    request_ = session_.Post(OpenRequest(remote_path_, Purpose(), mode, version));
  } else if (state_ == SftpTransferState::kRemoteSize) {
    request_ =
        session_.Post(StatRequest(SSH_FXP_FSTAT, *handle_, WantedAttributes::kSize, version));
  } else if (state_ == SftpTransferState::kSetAttributes) {
    request_ = session_.Post(set_stats_.front());
    // Erased once posted, so an empty list tells TakeReply that the answer in hand is the last
    // one.
    set_stats_.erase(set_stats_.begin());
  } else {
    request_ = session_.Post(RequestFor(SSH_FXP_CLOSE, *handle_));
  }
}

int SftpTransfer::TakeReply(const ReplyTicket& ticket) {
  if (state_ == SftpTransferState::kStat) return TakeAttributes(ticket);
  if (state_ == SftpTransferState::kOpen) return TakeHandle(ticket);
  if (state_ == SftpTransferState::kRemoteSize) return TakeRemoteSize(ticket);
  if (state_ == SftpTransferState::kSetAttributes) {
    SftpReply reply;
    RETURN_IF_ERROR(FailToFinish(session_.Take(ticket, kSetStatReply, reply)));
    if (set_stats_.empty()) state_ = SftpTransferState::kClose;
    return kOk;
  }
  // Ending first means that a failed close reply is only noted by FailOn, which would otherwise go
  // on to post another close.
  End();
  return TakeCloseReply(ticket);
}

int SftpTransfer::TakeAttributes(const ReplyTicket& ticket) {
  state_ = SftpTransferState::kOpen;
  SftpReply reply;
  const int code = session_.Take(ticket, kStatReply, reply);
  if (code == kOk) return ReadAttributesReply(session_, reply, attributes_);
  // An append creates a file that is not there.
  return kind_ == TransferKind::kAppend && code == kSftpRequestFailed ? kOk : code;
}

int SftpTransfer::TakeHandle(const ReplyTicket& ticket) {
  SftpReply reply;
  std::string_view handle;
  RETURN_IF_ERROR(session_.Take(ticket, kOpenReply, reply));
  RETURN_IF_ERROR(ReadReplyString(reply, SSH_FXP_HANDLE, handle, session_.error()));
  // From here on a failure leads to the close. After an interruption during the open, the handle
  // is kept just to be closed, and no data moves.
  handle_.emplace(handle);

  const bool goes_on = !session_.link().IsInterrupted() && !session_.broken();
  state_ = goes_on ? SftpTransferState::kData : SftpTransferState::kClose;
  return goes_on ? OnOpened() : kOk;
}

int SftpTransfer::TakeRemoteSize(const ReplyTicket& ticket) {
  SftpReply reply;
  const int code = session_.Take(ticket, kStatReply, reply);
  if (code == kSftpRequestFailed) {
    // A server that does not tell leaves the question open, which is no failure of its own.
    session_.error().Clear();
    return OnRemoteSize(std::nullopt);
  }
  RETURN_IF_ERROR(code);
  SftpFileAttributes attributes;
  RETURN_IF_ERROR(ReadAttributesReply(session_, reply, attributes));
  return OnRemoteSize(attributes.known_size());
}

int SftpTransfer::TakeBlocks() {
  while (!blocks_.empty() && blocks_.front().ticket.answered() && !session_.broken()) {
    if (session_.link().IsInterrupted()) RETURN_IF_ERROR(StopBlocks());
    // StopBlocks may have dropped the blocks.
    if (blocks_.empty()) break;
    const auto block = blocks_.begin();
    const ReplyTicket ticket = std::move(block->ticket);
    // The block leaves the list before TakeBlock runs, which may end the data and drop the rest.
    // Its entry stays readable until the next Append.
    blocks_.Erase(block);
    RETURN_IF_ERROR(TakeBlock(*block, ticket));
  }
  return kOk;
}

void SftpTransfer::EndData() {
  DropBlocks();
  state_ = SftpTransferState::kClose;
}

void SftpTransfer::EndDataAfterSize() {
  EndData();
  // Set after EndData, which has just chosen kClose.
  state_ = SftpTransferState::kRemoteSize;
}

void SftpTransfer::EndDataWith(std::vector<WireBuffer> set_stats) {
  EndData();
  set_stats_ = std::move(set_stats);
  if (!set_stats_.empty()) state_ = SftpTransferState::kSetAttributes;
}

int SftpTransfer::FailToFinish(int code) {
  if (code != kOk) failed_to_finish_ = true;
  return code;
}

void SftpTransfer::DropBlocks() noexcept {
  while (!blocks_.empty()) {
    // Erase keeps the entry for reuse, so its ticket is released explicitly.
    blocks_.begin()->ticket.Release();
    blocks_.Erase(blocks_.begin());
  }
}

void SftpTransfer::FailOn(int code) {
  if (code == kOk) return;
  // Noted before the check for ended, so that a failed close counts too, and before further
  // requests can change the session's error text.
  failure_.Note(code, session_.error().text());
  if (ended()) return;

  OnFailed(code);
  if (handle_) {
    EndData();
  } else {
    End();
  }
}

// Forgets the handle without closing the remote file. Callers either have no handle, have posted
// its close, or have passed it to CloseLater.
void SftpTransfer::End() {
  DropBlocks();
  request_.Release();
  handle_.reset();
  CloseLocalFile();
  state_ = SftpTransferState::kEnded;
}

TransferEvent SftpTransfer::names() const {
  const bool down = kind_ == TransferKind::kDownload;
  return {down ? TransferDirection::kDownload : TransferDirection::kUpload, local_name_,
          remote_name_};
}

void SftpTransfer::FireFileError(int code, std::string_view text) const {
  events().OnBackgroundError(code, text, local_name_, remote_name_);
}

bool SftpTransfer::FireTransferProgress(std::uint64_t count, std::optional<std::uint64_t> total,
                                        ByteView block) {
  bool cancel = false;
  events().OnTransferProgress(
      names(), {static_cast<std::int64_t>(count), Percent(count, total), block}, cancel);
  return cancel;
}

std::optional<LineEndConverter> SftpTransfer::ConverterFor(std::string_view from,
                                                           std::string_view to) const {
  if (settings().transfer_mode != TransferMode::kText) return std::nullopt;
  if (!NeedsLineEndConversion(from, to)) return std::nullopt;
  return LineEndConverter(from, to);
}

std::size_t SftpTransfer::Window() const {
  // A setting of 0 or -5 counts as 1, which also keeps a negative number from turning into a huge
  // size.
  if (pacing_ == Pacing::kPipelined) return std::max(settings().max_outstanding_packets, 1);
  // A lone upload or append may fill the largest window; a lone download, or a file that takes
  // turns, gets 1.
  const bool streams = pacing_ == Pacing::kAlone && kind_ != TransferKind::kDownload;
  return streams ? SftpSettings::kMostOutstandingPackets : 1;
}

}  // namespace corvane
