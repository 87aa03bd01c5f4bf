#include "sftp/packet_log.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "core/errors.h"
#include "core/str_cat.h"
#include "core/wire_buffer.h"
#include "sftp/protocol.h"

namespace corvane {
namespace {

struct NamedPacket {
  std::uint8_t type;
  std::string_view name;
};

constexpr NamedPacket kPacketNames[] = {
    {SSH_FXP_INIT, "SSH_FXP_INIT"},         {SSH_FXP_VERSION, "SSH_FXP_VERSION"},
    {SSH_FXP_OPEN, "SSH_FXP_OPEN"},         {SSH_FXP_CLOSE, "SSH_FXP_CLOSE"},
    {SSH_FXP_READ, "SSH_FXP_READ"},         {SSH_FXP_WRITE, "SSH_FXP_WRITE"},
    {SSH_FXP_LSTAT, "SSH_FXP_LSTAT"},       {SSH_FXP_FSTAT, "SSH_FXP_FSTAT"},
    {SSH_FXP_SETSTAT, "SSH_FXP_SETSTAT"},   {SSH_FXP_FSETSTAT, "SSH_FXP_FSETSTAT1"},
    {SSH_FXP_OPENDIR, "SSH_FXP_OPENDIR"},   {SSH_FXP_READDIR, "SSH_FXP_READDIR"},
    {SSH_FXP_REMOVE, "SSH_FXP_REMOVE"},     {SSH_FXP_MKDIR, "SSH_FXP_MKDIR"},
    {SSH_FXP_RMDIR, "SSH_FXP_RMDIR"},       {SSH_FXP_REALPATH, "SSH_FXP_REALPATH"},
    {SSH_FXP_STAT, "SSH_FXP_STAT"},         {SSH_FXP_RENAME, "SSH_FXP_RENAME"},
    {SSH_FXP_READLINK, "SSH_FXP_READLINK"}, {SSH_FXP_SYMLINK, "SSH_FXP_SYMLINK"},
    {SSH_FXP_STATUS, "SSH_FXP_STATUS"},     {SSH_FXP_HANDLE, "SSH_FXP_HANDLE"},
    {SSH_FXP_DATA, "SSH_FXP_DATA"},         {SSH_FXP_NAME, "SSH_FXP_NAME"},
    {SSH_FXP_ATTRS, "SSH_FXP_ATTRS"},
};

std::string_view PacketName(std::uint8_t type) {
  const auto* row = std::ranges::find(kPacketNames, type, &NamedPacket::type);
  return row != std::end(kPacketNames) ? row->name : "Unknown";
}

Str Details(std::uint8_t type, WireReader& fields) {
  switch (type) {
    case SSH_FXP_READ:
    case SSH_FXP_WRITE:
      WireBufReadStringRef(fields);                             // The handle,
      IgnoreError(WireBufSkip(fields, sizeof(std::uint64_t)));  // and the offset.
      [[fallthrough]];
    case SSH_FXP_DATA:
      return StrCat(" (Len=", WireBufReadIntOr(fields, 0), ")");
    case SSH_FXP_STAT:
      return StrCat(" (Path=", WireBufReadStringRef(fields), ")");
    default:
      return {};
  }
}

}  // namespace

Str SftpFormatPacketLog(ByteView packet, PacketDirection direction) {
  WireReader fields(packet);
  std::uint8_t type = 0;
  IgnoreError(WireBufReadByte(fields, type));

  Str line = StrCat("[SFTP] ", PacketDirectionName(direction), " packet type (", type,
                    "): ", PacketName(type));
  if (type != SSH_FXP_INIT && type != SSH_FXP_VERSION) {
    StrAppend(line, ", RequestId: ", WireBufReadIntOr(fields, 0));
  }
  StrAppend(line, ", Size: ", packet.size(), Details(type, fields));
  return line;
}

}  // namespace corvane
