#include <algorithm>

#include "core/setting.h"
#include "sftp/sftp_client.h"

namespace corvane {
namespace {

int SetTransferMode(SftpSettings& settings, std::int32_t number, ErrorText& error) {
  const auto mode = static_cast<TransferMode>(number);
  if (mode != TransferMode::kBinary && mode != TransferMode::kText) {
    return error.Fail(kInvalidValue, "TransferMode must be either tmBinary or tmASCII.");
  }
  settings.transfer_mode = mode;
  return kOk;
}

void SetMaxFileData(SftpSettings& settings, std::int32_t size) {
  if (size == 0) return;
  settings.max_file_data =
      std::clamp(size, SftpSettings::kSmallestFileData, SftpSettings::kLargestFileData);
}

}  // namespace

int SftpClient::Config(const ConfigItem& item, Str& answer) {
  const Setting settings[] = {
      NumberSetting("ProtocolVersion", sftp_.protocol_version),
      QuerySetting("NegotiatedProtocolVersion", [&] { return NegotiatedVersion(); }),
      CommandSetting("ReadLink", [&](std::string_view path) { answer = AnswerReadLink(path); }),
      CommandSetting("SendSFTPPacket",
                     [&](std::string_view hex) { answer = AnswerSendSftpPacket(hex); }),

      TextSetting("ResetRemotePath", sftp_.remote_path).SetBy([&](std::string_view path) {
        ResetRemotePath(path);
      }),
      FlagSetting("DisableRealPath", sftp_.disable_real_path),
      NumberSetting("RealPathControlFlag", sftp_.real_path_control_flag),
      FlagSetting("AllowBackslashInName", sftp_.allow_backslash_in_name),

      FlagSetting("IgnoreFileMaskCasing", sftp_.ignore_file_mask_casing),
      TextSetting("FileTimeFormat", sftp_.file_time_format),
      BoolSetting("UseServerFileTime", sftp_.use_server_file_time),

      NumberSetting("StartByte", start_byte_),
      BoolSetting("PreserveFileTime", sftp_.preserve_file_time),
      QuerySetting("TransferMode", [&] { return static_cast<int>(sftp_.transfer_mode); })
          .SetBy([&](std::int32_t mode) { return SetTransferMode(sftp_, mode, error()); }),
      TextSetting("LocalEOL", sftp_.local_eol),
      TextSetting("ServerEOL", sftp_.server_eol),
      BoolSetting("RealTimeUpload", sftp_.real_time_upload),
      NumberSetting("RealTimeUploadAgeLimit", sftp_.real_time_upload_age_limit),

      BoolSetting("AsyncTransfer", sftp_.async_transfer),
      NumberSetting("MaxFileData", sftp_.max_file_data).SetBy([&](std::int32_t size) {
        SetMaxFileData(sftp_, size);
      }),
      NumberSetting("MaxOutstandingPackets", sftp_.max_outstanding_packets)
          .SetBy([&](std::int32_t count) {
            sftp_.max_outstanding_packets = std::min(count, SftpSettings::kMostOutstandingPackets);
          }),
      NumberSetting("SimultaneousTransferLimit", sftp_.simultaneous_transfer_limit),
  };
  if (const Setting* row = FindSetting(settings, item)) return row->Apply(item, answer);
  return SshClient::Config(item, answer);
}

}  // namespace corvane
