#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/config_item.h"
#include "core/error_text.h"
#include "core/str.h"
#include "platform/crypto_provider.h"

namespace corvane {

// The settings of a CertHandler. All but `key_format` are only stored and read back.
struct CertSettings {
  static constexpr std::int32_t kKeyFormatXml = 1;

  struct Extension {
    bool critical = false;
    SmallStr oid;
    Str value;
  };

  // Those that describe one certificate, and so start afresh with another store.
  struct PerCertificate {
    std::int32_t validity_days = 365;
    std::int32_t validity_offset = 0;
    std::int32_t key_length = 1024;
    SmallStr signature_algorithm = "SHA256";
    Str request_subject;
    std::vector<Extension> extensions;
  };

  // The item's code, or nothing when it is none of these.
  std::optional<int> Config(const ConfigItem& item, Str& answer, ErrorText& error);

  SmallStr comment;
  SmallStr output_format = "PEM";
  SmallStr export_format = "PFX";
  Str provider = platform::kEnhancedRsaProvider;
  std::int32_t key_type = 1;
  std::int32_t import_action = 3;
  bool replace_key = false;
  std::int32_t key_format = 0;
  PerCertificate per_certificate;
};

}  // namespace corvane
