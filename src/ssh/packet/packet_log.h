#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

enum class PacketDirection { kIncoming, kOutgoing };

constexpr std::string_view PacketDirectionName(PacketDirection direction) {
  return direction == PacketDirection::kOutgoing ? "Outgoing" : "Incoming";
}

// "SSH_MSG_KEXINIT" for 20, and "Unknown" for a number that has no name here.
std::string_view SshMessageName(int number);

// The entry that LogSSHPackets makes for a message.
Str PacketLogLine(PacketDirection direction, ByteView message);

// The rows that LogSSHPacketsBytes adds to it. Passwords and the answers to prompts show as '*'.
Str PacketLogDump(PacketDirection direction, ByteView message);

}  // namespace corvane
