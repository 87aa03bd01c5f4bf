#pragma once

#include <cstdint>
#include <string_view>

#include "core/str.h"
#include "corvanessh/sftp.h"
#include "sftp/protocol.h"
#include "sftp/remote_path.h"

namespace corvane {

enum class TransferMode {
  kBinary = CORVANESSH_TRANSFER_BINARY,
  kText = CORVANESSH_TRANSFER_TEXT,
};

// What the host has chosen for the SFTP level. Any of it may change in any event, so a worker
// copies what has to stay the same.
struct SftpSettings {
  static constexpr std::int32_t kSmallestFileData = 4096;
  static constexpr std::int32_t kDefaultFileData = 32768;
  static constexpr std::int32_t kLargestFileData = 131072;
  static constexpr std::int32_t kMostOutstandingPackets = 128;

  // The path that a name stands for.
  Str PathOf(std::string_view name) const { return Join(remote_path, name); }
  Str Join(std::string_view base, std::string_view name) const {
    return JoinRemotePath(base, name,
                          allow_backslash_in_name ? Backslash::kLiteral : Backslash::kSeparator);
  }

  std::int32_t protocol_version = 3;

  Str remote_path;
  bool disable_real_path = false;
  std::int32_t real_path_control_flag = SSH_FXP_REALPATH_NO_CHECK;
  bool allow_backslash_in_name = false;

  bool ignore_file_mask_casing = true;
  Str file_time_format;
  bool use_server_file_time = false;

  bool overwrite = true;
  bool preserve_file_time = false;
  TransferMode transfer_mode = TransferMode::kBinary;
  SmallStr local_eol = "\r\n";
  SmallStr server_eol = "\r\n";
  bool real_time_upload = false;
  std::int32_t real_time_upload_age_limit = 1;  // Seconds.

  bool async_transfer = true;
  std::int32_t max_file_data = kDefaultFileData;
  // These two read back as they were set, but count as at least 1.
  std::int32_t max_outstanding_packets = 8;
  std::int32_t simultaneous_transfer_limit = 5;
};

}  // namespace corvane
