#include "ssh/crypto_client.h"

#include "core/setting.h"

namespace corvane {

int CryptoClient::Config(const ConfigItem& item, Str& answer) {
  const Setting settings[] = {
      BoolSetting("UsePlatformDSAProvider", use_platform_dsa_provider_),
  };
  if (const Setting* row = FindSetting(settings, item)) return row->Apply(item, answer);
  return MsgClient::Config(item, answer);
}

}  // namespace corvane
