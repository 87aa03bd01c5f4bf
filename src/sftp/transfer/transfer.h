#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/event_sink.h"
#include "sftp/file_attributes.h"
#include "sftp/first_failure.h"
#include "sftp/line_end_converter.h"
#include "sftp/recycling_list.h"
#include "sftp/requests.h"
#include "sftp/sftp_session.h"
#include "sftp/transfer/transfer_job.h"

namespace corvane {

// One file on its way: the course that downloads and uploads share, from opening the remote file to
// closing it. It never waits for a reply; whoever drives it calls Send and Receive in turn.
//
// However it ends, as long as the session holds it has closed its remote handle, and no reply to it
// can reach another request.
class SftpTransfer {
 public:
  SftpTransfer(const SftpTransfer&) = delete;
  SftpTransfer& operator=(const SftpTransfer&) = delete;
  virtual ~SftpTransfer() = default;

  // Checks the names and the local file, and asks nothing of the server. After a failure the
  // transfer has ended.
  void Prepare();
  // Posts as many requests as there is room for.
  void Send();
  // Acts on the replies that have arrived, in the order of the file.
  void Receive();
  // Gives up at once, for a session that has broken off.
  void Abandon();

  // Whether Send or Receive can get anywhere without a wait.
  bool ready() const;
  bool awaits_reply() const { return OldestRequest() != nullptr; }
  bool moves_data() const { return state_ == SftpTransferState::kData; }
  bool ended() const { return state_ == SftpTransferState::kEnded; }
  const FirstFailure& failure() const { return failure_; }
  // Whether the failure came when the data was complete, from setting the remote file's
  // attributes.
  bool failed_to_finish() const { return failed_to_finish_; }

  void FireTransferBegin() const { events().OnTransferBegin(names()); }
  virtual void FireTransferDone() { events().OnTransferDone(names()); }
  void FireFileError(int code, std::string_view text) const;

 protected:
  // A read or a write in flight.
  struct Block {
    WireBuffer request;
    ReplyTicket ticket;
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
  };
  using Blocks = RecyclingList<Block>;

  SftpTransfer(SftpSession& session, TransferKind kind, Pacing pacing, const TransferJob& job);

  [[nodiscard]] virtual int PrepareLocalFile() = 0;
  virtual OpenPurpose Purpose() const = 0;
  // The remote file is open, and blocks are about to move.
  [[nodiscard]] virtual int OnOpened() = 0;
  [[nodiscard]] virtual int SendBlocks() = 0;
  // Gets the oldest block, which is answered and has left blocks_. It lasts until another is added.
  [[nodiscard]] virtual int TakeBlock(const Block& block, const ReplyTicket& ticket) = 0;
  // The host wants no further block.
  [[nodiscard]] virtual int StopBlocks() = 0;
  // Whether there is nothing to send for now, although the transfer goes on.
  virtual bool starved() const { return false; }
  [[nodiscard]] virtual int TakeCloseReply(const ReplyTicket& ticket) = 0;
  virtual void CloseLocalFile() = 0;
  // Something has failed before the close.
  virtual void OnFailed(int /*code*/) {}

  // Drops the blocks in flight, and goes on to close the remote file.
  void EndData();
  // Or has the remote file's attributes set first, by each request in turn.
  void EndDataWith(std::vector<WireBuffer> set_stats);
  // Or asks the server first how long the open file is, and hands that to OnRemoteSize.
  void EndDataAfterSize();
  // Gets the size, or nothing where the server has not told it, and has to end the data.
  [[nodiscard]] virtual int OnRemoteSize(std::optional<std::uint64_t> /*size*/) {
    EndData();
    return kOk;
  }
  // Passes the code on, and marks a failure as one to set those attributes: of a request that is
  // refused, or of one that cannot be built.
  [[nodiscard]] int FailToFinish(int code);
  void DropBlocks() noexcept;

  // Returns whether the host has cancelled the transfer.
  bool FireTransferProgress(std::uint64_t count, std::optional<std::uint64_t> total,
                            ByteView block);
  // Nothing unless the transfer is in text mode and the two differ.
  std::optional<LineEndConverter> ConverterFor(std::string_view from, std::string_view to) const;
  // How many blocks may be in flight, and how long each may be.
  std::size_t Window() const;
  std::uint32_t BlockSize() const { return settings().max_file_data; }

  const SftpSettings& settings() const { return session_.settings(); }
  EventSink& events() const { return session_.link().HostEvents(); }

  SftpSession& session_;
  const TransferKind kind_;
  const Pacing pacing_;
  const Str local_name_;
  const Str remote_name_;
  const std::uint64_t start_;

  Str remote_path_;
  SftpFileAttributes attributes_;  // Of the remote file, if they were asked for and told.
  bool opened_as_text_ = false;    // The server converts the text, and ignores offsets.
  std::optional<Str> handle_;
  Blocks blocks_;

 private:
  enum class SftpTransferState {
    kNew,
    kStat,
    kOpen,
    kData,
    kRemoteSize,
    kSetAttributes,
    kClose,
    kEnded,
  };

  TransferEvent names() const;
  const ReplyTicket* OldestRequest() const;

  [[nodiscard]] int WindDown();
  void PostRequest();
  [[nodiscard]] int TakeReply(const ReplyTicket& ticket);
  [[nodiscard]] int TakeAttributes(const ReplyTicket& ticket);
  [[nodiscard]] int TakeHandle(const ReplyTicket& ticket);
  [[nodiscard]] int TakeRemoteSize(const ReplyTicket& ticket);
  [[nodiscard]] int TakeBlocks();
  void FailOn(int code);
  void End();

  SftpTransferState state_ = SftpTransferState::kNew;
  ReplyTicket request_;                // Of any state but kData, once it has been posted.
  std::vector<WireBuffer> set_stats_;  // Not posted yet.
  FirstFailure failure_;
  bool failed_to_finish_ = false;
};

}  // namespace corvane
