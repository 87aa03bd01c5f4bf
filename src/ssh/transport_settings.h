#pragma once

#include <cstdint>

#include "core/str.h"

namespace corvane {

// The sizes of Diffie-Hellman group that are asked for and accepted.
inline constexpr std::int32_t kMinDhGroupBits = 1024;
inline constexpr std::int32_t kMaxDhGroupBits = 8192;

// The settings of the transport that ResetSession takes back to these values.
struct SessionSettings {
  Str host;
  std::int32_t port = 22;
  Str client_version = "SSH-2.0-Corvane SSH Client 2016";

  // Names between commas, the preferred one first.
  Str kex_algorithms =
      "diffie-hellman-group14-sha1,diffie-hellman-group1-sha1,"
      "diffie-hellman-group-exchange-sha256,diffie-hellman-group-exchange-sha1";
  Str public_key_algorithms =
      "ssh-rsa,ssh-dss,x509v3-sign-rsa,x509v3-sign-dss,"
      "ecdsa-sha2-nistp256,ecdsa-sha2-nistp384,ecdsa-sha2-nistp521";
  Str encryption_algorithms =
      "aes256-ctr,aes192-ctr,aes128-ctr,aes256-cbc,aes192-cbc,aes128-cbc,3des-ctr,3des-cbc,"
      "blowfish-cbc,arcfour256,arcfour128,arcfour,cast128-cbc,"
      "aes256-gcm@openssh.com,aes128-gcm@openssh.com";
  Str mac_algorithms =
      "hmac-sha1,hmac-md5,hmac-sha2-256,hmac-sha2-512,hmac-ripemd160,"
      "hmac-sha1-96,hmac-md5-96,hmac-sha2-256-96,hmac-sha2-512-96,hmac-ripemd160-96";
  Str compression_algorithms = "none";

  bool send_local_keys_after_remote_keys = false;
  std::int64_t key_renegotiation_threshold = 0x40000000;
  std::int32_t max_window_size = 0x100000;
  std::int32_t max_packet_size = 32768;
  std::int32_t keep_alive_interval_seconds = 0;
  std::int32_t keep_alive_count_max = 5;
};

// All the settings of the transport. Those declared here outlast ResetSession.
struct TransportSettings : SessionSettings {
  std::int32_t preferred_dh_group_bits = kMinDhGroupBits;
  bool log_packets = false;
  bool log_packet_bytes = true;
  bool fail_on_bad_version = true;
  bool expect_raw_signature = false;
  bool use_bug_compatible_hmac = false;
  bool openssh_compatible = true;  // Only stored.
  bool send_eof_before_close = true;
  bool ignore_invalid_packets = false;
};

}  // namespace corvane
