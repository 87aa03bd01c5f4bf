// Builds SFTP requests. Their length and their id are filled in when they are sent.

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/error_text.h"
#include "core/wire_buffer.h"
#include "sftp/file_attributes.h"
#include "sftp/protocol.h"
#include "sftp/reply_table.h"
#include "sftp/sftp_settings.h"

namespace corvane {

// What a remote file is opened for.
enum class OpenPurpose {
  kRead,
  kCreate,   // Fails when the file exists.
  kReplace,  // Creates or empties the file.
  kResume,
  kAppend,
  kStoreAttributes,
};

// What SSH_FXP_STAT and SSH_FXP_FSTAT ask for. Servers up to version 3 send what they like.
enum class WantedAttributes : std::uint32_t {
  kNone = 0,
  kSize = SSH_FILEXFER_ATTR_SIZE,
  kAll = 0xFFFF
};

// Empties the packet and writes its header.
void SftpPacketBegin(WireBuffer& packet, SftpMessage type);

// Fills in the header's length and, unless the packet is an SSH_FXP_INIT, its id.
void SftpPacketFinish(WireBuffer& packet, std::uint32_t id);

bool IsInitPacket(ByteView packet);
// What the server may answer the request with.
AwaitedReply AwaitedReplyTo(ByteView packet);

WireBuffer InitRequest(std::int32_t version);
// A request that has, or begins with, a path or a handle.
WireBuffer RequestFor(SftpMessage type, std::string_view path_or_handle);
WireBuffer RealPathRequest(std::string_view path, std::optional<std::uint8_t> control);
// `type` is SSH_FXP_STAT for a path, or SSH_FXP_FSTAT for a handle.
WireBuffer StatRequest(SftpMessage type, std::string_view path_or_handle, WantedAttributes wanted,
                       int version);
WireBuffer OpenRequest(std::string_view path, OpenPurpose purpose, TransferMode mode, int version);
WireBuffer RenameRequest(std::string_view old_path, std::string_view new_path, int version);
WireBuffer MakeDirectoryRequest(std::string_view path, int version);
// `type` is SSH_FXP_SETSTAT for a path, or SSH_FXP_FSETSTAT for a handle. Fails with
// kSftpInvalidAttributes where the version cannot carry the owner or the group, and leaves the
// packet empty then.
[[nodiscard]] int SetStatRequest(SftpMessage type, std::string_view path_or_handle,
                                 const SftpFileAttributes& attributes, int version,
                                 WireBuffer& packet, ErrorText& error);

// Makes the packet an SSH_FXP_READ, or an SSH_FXP_WRITE that lacks only its data.
void BlockRequestBegin(WireBuffer& packet, SftpMessage type, std::string_view handle,
                       std::uint64_t offset, std::uint32_t length);

}  // namespace corvane
