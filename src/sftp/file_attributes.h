#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/file_wrapper.h"
#include "core/str.h"
#include "core/wire_buffer.h"
#include "sftp/protocol.h"

namespace corvane {

struct SftpFileTime {
  std::int64_t millis = 0;  // Since 1970-01-01 UTC. Only whole seconds go over the wire.
  std::uint32_t nanoseconds = 0;
};

// The attributes of a remote file, in one form for all versions of the protocol.
struct SftpFileAttributes {
  // Replaces the record by the one at the cursor. Where the data ends early, the missing numbers
  // are -1, the missing texts empty, and the result is kEndOfData.
  [[nodiscard]] int Read(WireReader& reader, int version);

  // Writes the flagged attributes that the version can carry. Below version 4 the owner and the
  // group go as numbers: when either is none, this fails with kSftpInvalidAttributes and writes
  // nothing.
  [[nodiscard]] int Write(WireBuffer& packet, int version) const;

  // The size, if the server has told it.
  std::optional<std::uint64_t> known_size() const;
  FileTimes times() const { return {create_time.millis, access_time.millis, modify_time.millis}; }

  // These also set the flag under which the value is written.
  void SetOwner(std::string_view name);
  void SetGroup(std::string_view name);
  void SetAcl(std::string_view list);
  void SetPermissions(std::uint32_t mode);
  void SetAccessTime(std::int64_t millis);
  void SetCreateTime(std::int64_t millis);
  void SetModifyTime(std::int64_t millis);

  std::uint32_t flags = 0;
  std::uint8_t file_type = SSH_FILEXFER_TYPE_REGULAR;  // Sent from version 4.
  bool is_directory = false;
  std::int64_t size = 0;
  std::int64_t allocation_size = 0;
  SmallStr owner;  // Below version 4 a number in decimal, as is the group.
  SmallStr group;
  std::uint32_t permissions = 0;
  SftpFileTime access_time;
  SftpFileTime create_time;
  SftpFileTime modify_time;
  SmallStr acl;
  std::uint32_t bits = 0;
  std::uint32_t bits_valid = 0;
  std::uint8_t text_hint = 0;
  SmallStr mime_type;
  std::uint32_t link_count = 0;
  SmallStr untranslated_name;

  bool loaded = false;   // It was read from a server,
  int read_version = 0;  // which spoke this version.
};

// The value of a text of octal digits, 0 for the empty one; nothing for any other text.
std::optional<std::uint32_t> ParsePermissionsOctal(std::string_view text);

}  // namespace corvane
