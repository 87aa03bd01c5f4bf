#pragma once

#include "sftp/sftp_session.h"
#include "sftp/transfer/transfer_job.h"

namespace corvane {

// Moves the files of the queue, or `single` if the queue is empty; also those that the host adds
// meanwhile. The failure of a single file is the result. That of a file in the queue is reported by
// OnBackgroundError, and the others go on. Files that were not started stay in the queue.
[[nodiscard]] int RunTransfers(SftpSession& session, TransferKind kind, const TransferJob& single,
                               SftpTransferQueue& queue);

}  // namespace corvane
