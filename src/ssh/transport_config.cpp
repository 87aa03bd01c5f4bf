// SshTransport: the settings.

#include <cstddef>
#include <functional>

#include "core/setting.h"
#include "core/str_list.h"
#include "ssh/algorithms.h"
#include "ssh/ssh_connection.h"
#include "ssh/ssh_transport.h"

namespace corvane {

int SshTransport::Config(const ConfigItem& item, Str& answer) {
  if (item.index && EqualsIgnoringCase(item.name, "RecordLength")) {
    return ConfigRecordLength(item, answer);
  }
  using ListSetter = int (SshTransport::*)(std::string_view);
  const auto list_setting = [this](std::string_view name, Str& list, ListSetter setter) {
    return TextSetting(name, list).SetBy(std::bind_front(setter, this));
  };
  TransportSettings& s = settings_;
  const Setting settings[] = {
      TextSetting("ClientSSHVersion", s.client_version),
      TextSetting("ClientSSHVersionString", s.client_version),
      BoolSetting("FailOnBadSSHVersion", s.fail_on_bad_version),
      list_setting("SSHKeyExchangeAlgorithms", s.kex_algorithms,
                   &SshTransport::SetKeyExchangeAlgorithms),
      list_setting("SSHPublicKeyAlgorithms", s.public_key_algorithms,
                   &SshTransport::SetPublicKeyAlgorithms),
      list_setting("SSHEncryptionAlgorithms", s.encryption_algorithms,
                   &SshTransport::SetEncryptionAlgorithms),
      list_setting("SSHMacAlgorithms", s.mac_algorithms, &SshTransport::SetMacAlgorithms),
      list_setting("SSHCompressionAlgorithms", s.compression_algorithms,
                   &SshTransport::SetCompressionAlgorithms),
      NumberSetting("PreferredDHGroupBits", s.preferred_dh_group_bits)
          .SetBy([&](std::int32_t bits) {
            const bool allowed = bits >= kMinDhGroupBits && bits <= kMaxDhGroupBits;
            s.preferred_dh_group_bits = allowed ? bits : kMinDhGroupBits;
          }),
      FlagSetting("SendLocalKeysAfterRemoteKeys", s.send_local_keys_after_remote_keys),
      NumberSetting("KeyRenegotiationThreshold", s.key_renegotiation_threshold),
      {.name = "SSHKeyRenegotiate", .query = [this](Str&) { return BeginKeyExchange(); }},
      FlagSetting("ExpectRawSignature", s.expect_raw_signature),
      FlagSetting("UseBugCompatibleHMAC", s.use_bug_compatible_hmac),
      FlagSetting("OpenSSHCompatible", s.openssh_compatible),
      BoolSetting("LogSSHPackets", s.log_packets),
      BoolSetting("LogSSHPacketsBytes", s.log_packet_bytes),
      QuerySetting("SSHHostIP", [this] { return PeerIpText(); }),
      NumberSetting("SSHKeepAliveInterval", s.keep_alive_interval_seconds),
      NumberSetting("SSHKeepAliveCountMax", s.keep_alive_count_max),
      NumberSetting("MaxWindowSize", s.max_window_size),
      NumberSetting("MaxPacketSize", s.max_packet_size),
      FlagSetting("SendEOFBeforeCloseChannel", s.send_eof_before_close),
      FlagSetting("IgnoreInvalidPackets", s.ignore_invalid_packets),
      CommandSetting("UpdateTerminalSize",
                     [this](std::string_view value) { return UpdateTerminalSize(value); }),
  };
  if (const Setting* row = FindSetting(settings, item)) return row->Apply(item, answer);
  return CryptoClient::Config(item, answer);
}

int SshTransport::SetKeyExchangeAlgorithms(std::string_view names) {
  return SetAlgorithmList("key exchange", settings_.kex_algorithms, names, kSshKnownKexAlgorithms,
                          error());
}

int SshTransport::SetPublicKeyAlgorithms(std::string_view names) {
  return SetAlgorithmList("public key", settings_.public_key_algorithms, names,
                          kSshKnownPublicKeyAlgorithms, error());
}

int SshTransport::SetEncryptionAlgorithms(std::string_view names) {
  return SetAlgorithmList("encryption", settings_.encryption_algorithms, names,
                          kSshKnownCipherAlgorithms, error());
}

int SshTransport::SetMacAlgorithms(std::string_view names) {
  return SetAlgorithmList("HMAC", settings_.mac_algorithms, names, kSshKnownMacAlgorithms, error());
}

int SshTransport::SetCompressionAlgorithms(std::string_view names) {
  return SetAlgorithmList("compression", settings_.compression_algorithms, names,
                          kSshKnownCompressionAlgorithms, error());
}

int SshTransport::FindChannelById(std::string_view id_text, SshChannelPtr& channel) {
  channel = connection_->channels.Find(id_text);
  return channel ? kOk : Fail(kInvalidChannelId, "Invalid channel id.");
}

int SshTransport::ConfigRecordLength(const ConfigItem& item, Str& answer) {
  SshChannelPtr channel;
  RETURN_IF_ERROR(FindChannelById(item.index_text, channel));
  if (item.is_query) {
    answer = StrCat(channel->records.length());
    return kOk;
  }
  channel->records.set_length(ConfigItemNumber(item));
  const auto connection = connection_;
  return DropOnError(*connection, DeliverRecords(*connection, *channel));
}

int SshTransport::UpdateTerminalSize(std::string_view value) {
  enum Field : std::size_t { kChannelId, kWidth, kHeight, kInPixels, kFieldCount };
  const StrList fields = StrListSplitComma(value);
  if (fields.size() != kFieldCount) return kOk;

  SshChannelPtr channel;
  RETURN_IF_ERROR(FindChannelById(fields[kChannelId], channel));
  const bool in_pixels = EqualsIgnoringCase(fields[kInPixels], "true");
  return SendWindowChange(channel, ParseInt(fields[kWidth]), ParseInt(fields[kHeight]),
                          in_pixels ? TerminalUnit::kPixels : TerminalUnit::kCharacters);
}

}  // namespace corvane
