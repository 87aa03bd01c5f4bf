#pragma once

#include "net/msg_client.h"

namespace corvane {

// The level that knows who does DSA: the system's provider, or this library's own code.
class CryptoClient : public MsgClient {
 public:
  [[nodiscard]] int Config(const ConfigItem& item, Str& answer) override;

  bool use_platform_dsa_provider() const { return use_platform_dsa_provider_; }

 private:
  bool use_platform_dsa_provider_ = false;
};

}  // namespace corvane
