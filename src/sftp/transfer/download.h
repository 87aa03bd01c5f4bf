#pragma once

#include <cstdint>
#include <optional>

#include "sftp/line_end_converter.h"
#include "sftp/transfer/download_target.h"
#include "sftp/transfer/transfer.h"

namespace corvane {

// Reads a remote file to its end, which only the server's "end of file" marks.
//
// A server may answer a read with fewer bytes than were asked for, so the offsets of reads that are
// sent ahead are guesses. A block is written only if it begins where the last one ended.
class FileDownload final : public SftpTransfer {
 public:
  FileDownload(SftpSession& session, Pacing pacing, const TransferJob& job)
      : SftpTransfer(session, TransferKind::kDownload, pacing, job), target_(session.error()) {}

  // Also gives the local file the remote one's times, if the settings ask for that.
  void FireTransferDone() override;

 private:
  int PrepareLocalFile() override;
  OpenPurpose Purpose() const override { return OpenPurpose::kRead; }
  int OnOpened() override;
  int SendBlocks() override;
  int TakeBlock(const Block& block, const ReplyTicket& ticket) override;
  int StopBlocks() override;
  int TakeCloseReply(const ReplyTicket& ticket) override;
  void OnFailed(int code) override;
  void CloseLocalFile() override { target_.Close(); }

  void PostRead(Blocks::Iterator before, std::uint64_t offset, std::uint32_t length);
  bool AskedBeyondEnd() const;
  [[nodiscard]] int TakeData(ByteView data);
  [[nodiscard]] int TakeEmptyData();
  // At the end of the remote file.
  [[nodiscard]] int TakeEnd();
  [[nodiscard]] int Finish();
  void CorrectGuesses(std::uint32_t received);
  void SetLocalFileTimes();

  DownloadTarget target_;
  std::optional<LineEndConverter> converter_;
  Str converted_;

  std::uint32_t block_size_ = 0;
  std::uint64_t position_ = start_;            // After the bytes that have been received.
  std::optional<std::uint64_t> expected_end_;  // The size that was told, until it is passed.
  std::uint32_t longest_reply_ = 0;
  int empty_replies_ = 0;
  bool copied_ = true;  // Unless a resume has found nothing where the remote file may have ended.
};

}  // namespace corvane
