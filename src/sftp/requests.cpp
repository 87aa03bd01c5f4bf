#include "sftp/requests.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "core/errors.h"

namespace corvane {
namespace {

constexpr std::size_t kTypePosition = kSftpLengthSize;
constexpr std::size_t kIdPosition = kTypePosition + 1;

struct OpenFlags {
  std::uint32_t up_to_version_4;
  std::uint32_t access;
  std::uint32_t from_version_5;
};

// The requests that are answered by more than a status.
struct Answer {
  SftpMessage request;
  SftpMessage reply;
};

constexpr Answer kAnswers[] = {
    {SSH_FXP_INIT, SSH_FXP_VERSION}, {SSH_FXP_OPEN, SSH_FXP_HANDLE},
    {SSH_FXP_READ, SSH_FXP_DATA},    {SSH_FXP_LSTAT, SSH_FXP_ATTRS},
    {SSH_FXP_FSTAT, SSH_FXP_ATTRS},  {SSH_FXP_OPENDIR, SSH_FXP_HANDLE},
    {SSH_FXP_READDIR, SSH_FXP_NAME}, {SSH_FXP_REALPATH, SSH_FXP_NAME},
    {SSH_FXP_STAT, SSH_FXP_ATTRS},   {SSH_FXP_READLINK, SSH_FXP_NAME},
};

OpenFlags OpenFlagsFor(OpenPurpose purpose) {
  constexpr std::uint32_t kWriting = ACE4_WRITE_DATA | ACE4_WRITE_ATTRIBUTES;
  switch (purpose) {
    case OpenPurpose::kRead:
      return {SSH_FXF_READ, ACE4_READ_DATA | ACE4_READ_ATTRIBUTES, SSH_FXF_OPEN_EXISTING};
    case OpenPurpose::kCreate:
      return {SSH_FXF_WRITE | SSH_FXF_CREAT | SSH_FXF_EXCL, kWriting, SSH_FXF_CREATE_NEW};
    case OpenPurpose::kReplace:
      return {SSH_FXF_WRITE | SSH_FXF_CREAT | SSH_FXF_TRUNC, kWriting, SSH_FXF_CREATE_TRUNCATE};
    case OpenPurpose::kResume:
      // Without ACE4_APPEND_DATA, which some servers take to mean that every write goes to the end.
      return {SSH_FXF_WRITE, kWriting, SSH_FXF_OPEN_EXISTING};
    case OpenPurpose::kAppend:
      return {SSH_FXF_WRITE | SSH_FXF_APPEND | SSH_FXF_CREAT, kWriting | ACE4_APPEND_DATA,
              SSH_FXF_OPEN_OR_CREATE | SSH_FXF_APPEND_DATA};
    case OpenPurpose::kStoreAttributes:
      return {SSH_FXF_WRITE, kWriting, SSH_FXF_OPEN_EXISTING};
  }
  return {};
}

}  // namespace

void SftpPacketBegin(WireBuffer& packet, SftpMessage type) {
  packet.Clear();
  WireBufWriteUint32(packet, 0);
  WireBufWriteByte(packet, type);
  if (type != SSH_FXP_INIT) WireBufWriteUint32(packet, 0);
}

void SftpPacketFinish(WireBuffer& packet, std::uint32_t id) {
  WireBufWriteUint32At(packet, 0, packet.size() - kSftpLengthSize);
  if (!IsInitPacket(packet)) WireBufWriteUint32At(packet, kIdPosition, id);
}

bool IsInitPacket(ByteView packet) {
  return packet.size() > kTypePosition && packet[kTypePosition] == SSH_FXP_INIT;
}

AwaitedReply AwaitedReplyTo(ByteView packet) {
  if (packet.size() <= kTypePosition) return {SSH_FXP_STATUS};
  const auto* const row = std::ranges::find(kAnswers, packet[kTypePosition], &Answer::request);
  if (row == std::end(kAnswers)) return {SSH_FXP_STATUS};
  if (row->request != SSH_FXP_READ) return {row->reply};

  WireReader fields(packet.subspan(kIdPosition));
  std::uint32_t id = 0;
  ByteView handle;
  std::uint64_t offset = 0;
  std::uint32_t length = 0;
  const bool whole =
      WireBufReadUint32(fields, id) == kOk && WireBufReadString(fields, handle) == kOk &&
      WireBufReadUint64(fields, offset) == kOk && WireBufReadUint32(fields, length) == kOk;
  return {SSH_FXP_DATA, whole ? length : 0};
}

WireBuffer InitRequest(std::int32_t version) {
  WireBuffer packet;
  SftpPacketBegin(packet, SSH_FXP_INIT);
  WireBufWriteUint32(packet, version);
  return packet;
}

WireBuffer RequestFor(SftpMessage type, std::string_view path_or_handle) {
  WireBuffer packet;
  SftpPacketBegin(packet, type);
  WireBufWriteString(packet, path_or_handle);
  return packet;
}

WireBuffer RealPathRequest(std::string_view path, std::optional<std::uint8_t> control) {
  WireBuffer packet = RequestFor(SSH_FXP_REALPATH, path);
  if (control) WireBufWriteByte(packet, *control);
  return packet;
}

WireBuffer StatRequest(SftpMessage type, std::string_view path_or_handle, WantedAttributes wanted,
                       int version) {
  WireBuffer packet = RequestFor(type, path_or_handle);
  if (version >= 4) WireBufWriteUint32(packet, static_cast<std::uint32_t>(wanted));
  return packet;
}

WireBuffer OpenRequest(std::string_view path, OpenPurpose purpose, TransferMode mode, int version) {
  WireBuffer packet = RequestFor(SSH_FXP_OPEN, path);
  OpenFlags flags = OpenFlagsFor(purpose);
  if (mode == TransferMode::kText && version >= 4) {
    flags.up_to_version_4 |= SSH_FXF_TEXT;
    flags.from_version_5 |= SSH_FXF_TEXT_MODE;
  }
  if (version >= 5) WireBufWriteUint32(packet, flags.access);
  WireBufWriteUint32(packet, version >= 5 ? flags.from_version_5 : flags.up_to_version_4);
  // A record without flags fits every version.
  IgnoreError(SftpFileAttributes().Write(packet, version));
  return packet;
}

WireBuffer RenameRequest(std::string_view old_path, std::string_view new_path, int version) {
  constexpr std::uint32_t kNoFlags = 0;
  WireBuffer packet = RequestFor(SSH_FXP_RENAME, old_path);
  WireBufWriteString(packet, new_path);
  if (version >= 5) WireBufWriteUint32(packet, kNoFlags);
  return packet;
}

WireBuffer MakeDirectoryRequest(std::string_view path, int version) {
  WireBuffer packet = RequestFor(SSH_FXP_MKDIR, path);
  IgnoreError(SftpFileAttributes{.file_type = SSH_FILEXFER_TYPE_DIRECTORY}.Write(packet, version));
  return packet;
}

int SetStatRequest(SftpMessage type, std::string_view path_or_handle,
                   const SftpFileAttributes& attributes, int version, WireBuffer& packet,
                   ErrorText& error) {
  packet = RequestFor(type, path_or_handle);
  if (attributes.Write(packet, version) == kOk) return kOk;
  packet.Clear();
  return error.Fail(kSftpInvalidAttributes,
                    "The owner and the group must be numbers for SFTP version ", version, ".");
}

void BlockRequestBegin(WireBuffer& packet, SftpMessage type, std::string_view handle,
                       std::uint64_t offset, std::uint32_t length) {
  SftpPacketBegin(packet, type);
  WireBufWriteString(packet, handle);
  WireBufWriteUint64(packet, offset);
  WireBufWriteUint32(packet, length);
}

}  // namespace corvane
