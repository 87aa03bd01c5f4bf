#include "keys/cert_settings.h"

#include <algorithm>

#include "core/errors.h"
#include "core/hex.h"
#include "core/setting.h"

namespace corvane {
namespace {

using Extension = CertSettings::Extension;

Setting HexSetting(std::string_view name, Str& bytes) {
  return QuerySetting(name, [&] { return ToHex(bytes); }).SetBy([&](std::string_view hex) {
    bytes = FromHex(hex);
  });
}

std::optional<int> ConfigExtension(std::vector<Extension>& extensions, const ConfigItem& item,
                                   Str& answer, ErrorText& error) {
  constexpr std::string_view kValueName = "CertCustomExtensionValue";

  const std::int32_t index = item.index.value_or(-1);
  const bool exists = index >= 0 && index < std::ssize(extensions);
  Extension blank;
  Extension& extension = exists ? extensions[index] : blank;
  const Setting settings[] = {
      FlagSetting("CertCustomExtensionCritical", extension.critical),
      TextSetting("CertCustomExtensionOID", extension.oid),
      HexSetting(kValueName, extension.value),
  };
  const Setting* row = FindSetting(settings, item);
  if (row == nullptr) return std::nullopt;
  if (exists || (item.is_query && row->name != kValueName)) return row->Apply(item, answer);
  return error.Fail(kInvalidExtensionIndex, "Invalid extension index (out of range).");
}

}  // namespace

std::optional<int> CertSettings::Config(const ConfigItem& item, Str& answer, ErrorText& error) {
  std::vector<Extension>& extensions = per_certificate.extensions;
  const Setting settings[] = {
      TextSetting("CertComment", comment),
      TextSetting("CertificateOutputFormat", output_format),
      TextSetting("ExportFormat", export_format),
      NumberSetting("CertValidityTime", per_certificate.validity_days),
      NumberSetting("CertValidityOffset", per_certificate.validity_offset),
      NumberSetting("CertKeyLength", per_certificate.key_length),
      NumberSetting("CertKeyType", key_type),
      TextSetting("CSP", provider),
      NumberSetting("ImportCertAction", import_action),
      TextSetting("CertSignatureAlgorithm", per_certificate.signature_algorithm),
      HexSetting("CSRSubjectHex", per_certificate.request_subject),
      FlagSetting("ReplaceKey", replace_key),
      NumberSetting("KeyFormat", key_format),
      QuerySetting("CertCustomExtensionCount", [&] { return extensions.size(); })
          .SetBy([&](std::int32_t count) { extensions.resize(std::max(count, 0)); }),
  };
  if (const Setting* row = FindSetting(settings, item)) return row->Apply(item, answer);
  return ConfigExtension(extensions, item, answer, error);
}

}  // namespace corvane
