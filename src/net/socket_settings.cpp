#include "net/socket_settings.h"

#include <iterator>
#include <string_view>

#include "core/text.h"

namespace corvane {
namespace {

std::int32_t ParseTrafficType(std::string_view text) {
  constexpr std::string_view kNames[] = {"BestEffort", "Background", "ExcellentEffort",
                                         "AudioVideo", "Voice",      "Control"};
  for (std::int32_t type = 0; type < std::ssize(kNames); ++type) {
    if (EqualsIgnoringCase(text, kNames[type])) return type;
  }
  return static_cast<std::int32_t>(ParseNumber(text));
}

}  // namespace

std::vector<Setting> StoredSettings(QosSettings& qos, TlsSettings& tls, ProxyAuthSettings& auth) {
  return {
      NumberSetting("QOSTrafficType", qos.traffic_type).SetBy([&](std::string_view text) {
        qos.traffic_type = ParseTrafficType(text);
      }),
      NumberSetting("QOSDSCPValue", qos.dscp_value),
      TextSetting("SSLProvider", tls.provider),
      NumberSetting("SSLCipherStrength", tls.cipher_strength),
      TextSetting("SSLAlgorithmList", tls.algorithm_list),
      NumberSetting("SSLSecurityFlags", tls.security_flags),
      NumberSetting("SSLEnabledProtocols", tls.enabled_protocols),
      BoolSetting("UseDefaultCredentials", tls.use_default_credentials),
      BoolSetting("ReuseSSLSession", tls.reuse_session),
      BoolSetting("SSLIncludeCertChain", tls.include_cert_chain),
      BoolSetting("SSLEnableRenegotiation", tls.enable_renegotiation),
      BoolSetting("UseSystemSSPI", auth.use_system_sspi),
      BoolSetting("ExtendedProtection", auth.extended_protection),
      TextSetting("KerberosSPN", auth.kerberos_spn),
  };
}

}  // namespace corvane
