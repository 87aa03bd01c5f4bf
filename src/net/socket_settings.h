// Settings that the socket level stores for others.

#pragma once

#include <cstdint>
#include <vector>

#include "core/setting.h"
#include "core/str.h"
#include "platform/system.h"

namespace corvane {

// Nothing acts on these.
struct QosSettings {
  std::int32_t traffic_type = 0;
  std::int32_t dscp_value = 0;
};

struct TlsSettings {
  Str provider = "Microsoft Unified Security Protocol Provider";
  std::int32_t cipher_strength = 40;
  Str algorithm_list;
  std::int32_t security_flags = 0;
  std::int32_t enabled_protocols = 0xFC0;  // TLS 1.0 to 1.2.
  bool use_default_credentials = false;
  bool reuse_session = false;
  bool include_cert_chain = false;
  bool enable_renegotiation = true;

  // The levels above answer for these.
  bool gracefully_shut_down = false;
  bool parse_server_cert = false;
  Str alpn_extension;
};

struct ProxyAuthSettings {
  bool use_system_sspi = true;
  bool extended_protection = platform::GetOsVersion() >= platform::kWindows7;
  SmallStr kerberos_spn;
};

std::vector<Setting> StoredSettings(QosSettings& qos, TlsSettings& tls, ProxyAuthSettings& auth);

}  // namespace corvane
