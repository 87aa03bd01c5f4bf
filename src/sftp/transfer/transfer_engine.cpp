#include "sftp/transfer/transfer_engine.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "sftp/first_failure.h"
#include "sftp/transfer/download.h"
#include "sftp/transfer/upload.h"

namespace corvane {
namespace {

// Drives the transfers of one action. With AsyncTransfer all of them have requests in flight at
// once; without, they take turns block by block.
class TransferEngine {
 public:
  TransferEngine(SftpSession& session, TransferKind kind, SftpTransferQueue& queue)
      : session_(session),
        kind_(kind),
        queue_(queue),
        pipelined_(session.settings().async_transfer),
        single_(queue.empty()) {}

  int Run(const TransferJob& single) {
    if (single_) Start(single);
    if (const int code = RunPasses()) {
      const Str text = session_.error().text();
      AbandonAll();
      outcome_.Note(code, text);
    }
    RETURN_IF_ERROR(session_.CheckNotInterrupted());
    return outcome_.Restore(session_.error());
  }

 private:
  // Fails only when the session breaks off.
  int RunPasses() {
    for (;;) {
      for (const auto& transfer : transfers_) Advance(*transfer);
      RemoveEnded();
      StartQueuedTransfers();
      if (transfers_.empty() && !MayStartAnother()) return kOk;

      // All that the pass has posted leaves in one send, when there is nothing else to do.
      const bool ready = std::ranges::any_of(transfers_, &SftpTransfer::ready);
      if (!ready || session_.broken()) RETURN_IF_ERROR(Wait());
    }
  }

  int Wait() {
    return pipelined_ ? session_.Wait("Connection closed unexpectedly.") : session_.Wait();
  }

  // A transfer that had failed before, and was only closing its file, is still reported.
  void AbandonAll() {
    for (const auto& transfer : transfers_) transfer->Abandon();
    for (const auto& transfer : transfers_) {
      if (transfer->failure()) Report(*transfer);
    }
  }

  void Advance(SftpTransfer& transfer) {
    if (pacing() != Pacing::kInTurns) {
      transfer.Receive();
      transfer.Send();
    } else {
      TakeTurn(transfer);
    }
    if (transfer.ended()) Report(transfer);
  }

  // Opens the file, moves one block, or closes it, with nothing else in flight.
  void TakeTurn(SftpTransfer& transfer) {
    do {
      transfer.Send();
      while (transfer.awaits_reply()) {
        if ((!transfer.ready() || session_.broken()) && Wait() != kOk) return;
        transfer.Receive();
      }
    } while (!transfer.moves_data() && !transfer.ended() && !session_.broken());
  }

  void RemoveEnded() {
    std::erase_if(transfers_, [](const auto& transfer) { return transfer->ended(); });
    // A sequential run goes on as one of the queue.
    if (!pipelined_ && transfers_.empty()) single_ = false;
  }

  bool MayStartAnother() const {
    const std::size_t limit = std::max(session_.settings().simultaneous_transfer_limit, 1);
    if (queue_.empty() || transfers_.size() >= limit) return false;
    return !outcome_ && !interrupted() && (pipelined_ || !single_);
  }

  void StartQueuedTransfers() {
    while (MayStartAnother() && !session_.broken()) {
      const TransferJob job = std::move(queue_.front());
      queue_.pop_front();
      Start(job);
    }
  }

  void Start(const TransferJob& job) {
    std::unique_ptr<SftpTransfer> transfer = NewTransfer(job);
    transfer->Prepare();
    // Files that take turns are all opened, in the order of the queue, before any of them moves.
    if (pacing() == Pacing::kInTurns) TakeTurn(*transfer);
    if (!transfer->ended()) {
      // A sequential transfer is announced when both of its files are open.
      if (pipelined_) transfer->FireTransferBegin();
      transfers_.push_back(std::move(transfer));
    } else if (pipelined_ && kind_ != TransferKind::kDownload && !job.remote_name.empty()) {
      // A local file that cannot be read ends the action, once the running transfers are through.
      outcome_.Note(transfer->failure().code(), transfer->failure().text());
    } else {
      Report(*transfer);
    }
  }

  std::unique_ptr<SftpTransfer> NewTransfer(const TransferJob& job) const {
    if (kind_ == TransferKind::kDownload) {
      return std::make_unique<FileDownload>(session_, pacing(), job);
    }
    return std::make_unique<FileUpload>(session_, kind_, pacing(), job);
  }

  void Report(SftpTransfer& transfer) {
    const FirstFailure& failure = transfer.failure();
    if (!failure) {
      if (pipelined_ || !interrupted()) transfer.FireTransferDone();
    } else if ((single_ || EndsAction(transfer)) && !outcome_) {
      outcome_.Note(failure.code(), failure.text());
    } else {
      transfer.FireFileError(failure.code(), failure.text());
    }
  }

  // Without AsyncTransfer, a file whose attributes cannot be set once it is complete ends the
  // action too. As a local file that cannot be read does, it lets the running transfers finish.
  bool EndsAction(const SftpTransfer& transfer) const {
    return !pipelined_ && transfer.failed_to_finish();
  }

  Pacing pacing() const {
    if (pipelined_) return Pacing::kPipelined;
    return single_ ? Pacing::kAlone : Pacing::kInTurns;
  }

  bool interrupted() const { return session_.link().IsInterrupted(); }

  SftpSession& session_;
  const TransferKind kind_;
  SftpTransferQueue& queue_;
  const bool pipelined_;
  bool single_;
  std::vector<std::unique_ptr<SftpTransfer>> transfers_;
  FirstFailure outcome_;
};

}  // namespace

int RunTransfers(SftpSession& session, TransferKind kind, const TransferJob& single,
                 SftpTransferQueue& queue) {
  return TransferEngine(session, kind, queue).Run(single);
}

}  // namespace corvane
