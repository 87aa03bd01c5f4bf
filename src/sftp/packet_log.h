#pragma once

#include "core/bytes.h"
#include "core/str.h"
#include "ssh/packet/packet_log.h"

namespace corvane {

// The status line for a packet, which is given from its type byte on. It shows no file data.
Str SftpFormatPacketLog(ByteView packet, PacketDirection direction);

}  // namespace corvane
