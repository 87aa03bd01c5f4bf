#pragma once

#include <cstdint>
#include <optional>

#include "core/file_wrapper.h"
#include "sftp/line_end_converter.h"
#include "sftp/transfer/transfer.h"

namespace corvane {

// Writes a local file to a remote one, or to its end. It has succeeded only when the server has
// acknowledged every block and the close.
class FileUpload final : public SftpTransfer {
 public:
  FileUpload(SftpSession& session, TransferKind kind, Pacing pacing, const TransferJob& job)
      : SftpTransfer(session, kind, pacing, job) {}

 private:
  int PrepareLocalFile() override;
  OpenPurpose Purpose() const override;
  int OnOpened() override;
  int SendBlocks() override;
  int TakeBlock(const Block& block, const ReplyTicket& ticket) override;
  int StopBlocks() override;
  bool starved() const override { return source_ == Source::kStarved; }
  int TakeCloseReply(const ReplyTicket& ticket) override;
  void CloseLocalFile() override { file_.Close(); }

  bool HasRoom() const;
  [[nodiscard]] int SendBlock();
  [[nodiscard]] int ReadBlock(WireBuffer& out);
  [[nodiscard]] int ReadFromFile(Str& out);
  bool MayGrow() const;
  // Tells how much has been sent, and the block that went last.
  void ReportProgress(const Block& last);
  [[nodiscard]] int Finish();
  int OnRemoteSize(std::optional<std::uint64_t> size) override;
  // Sets the size first if asked, and the times if the settings ask for them.
  [[nodiscard]] int EndWithAttributes(bool set_size);
  WireBuffer SetSizeRequest() const;
  [[nodiscard]] int SetRemoteFileTimes(WireBuffer& request);

  enum class Source {
    kReading,
    kStarved,    // At the end of a file that may still grow.
    kExhausted,  // At its end for good.
    kStopped,    // By the host.
  };

  FileWrapper file_;
  Source source_ = Source::kReading;
  std::optional<LineEndConverter> converter_;
  Str unconverted_;
  Str converted_;  // And not sent yet.

  bool starts_beyond_end_ = false;  // Of the local file, when it was opened.
  std::uint64_t total_ = 0;
  std::uint64_t next_offset_ = 0;
  std::uint64_t sent_ = 0;
  std::int64_t last_written_millis_ = 0;
};

}  // namespace corvane
