#pragma once

#include <cstdint>
#include <deque>

#include "core/str.h"

namespace corvane {

enum class TransferKind { kDownload, kUpload, kAppend };

// A file to move.
struct TransferJob {
  SmallStr local_name;   // A download without one gives its data only to the host.
  SmallStr remote_name;  // As the host gave it.
  std::uint64_t start = 0;
};

using SftpTransferQueue = std::deque<TransferJob>;

// How a transfer paces its blocks. The last two are the sequential ways.
enum class Pacing {
  kPipelined,  // Up to MaxOutstandingPackets are in flight.
  kAlone,      // Reads go one by one. Writes are reported as they are sent, and checked later.
  kInTurns,    // With the other files of the queue, one block at a time.
};

}  // namespace corvane
