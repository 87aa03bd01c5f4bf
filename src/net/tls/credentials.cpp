#include "net/tls/credentials.h"

#include <utility>
#include <vector>

#include "core/errors.h"
#include "net/tls/algorithm_ids.h"
#include "platform/tls_channel.h"

namespace corvane {

int TlsCredentialCache::AcquireCredentials(platform::SecurityRole role, const TlsSettings& settings,
                                           const platform::Certificate& certificate,
                                           ErrorText& error) {
  TlsCredentials::Parameters wanted{
      .provider = settings.provider,
      .role = role,
      .certificate = certificate ? Str(ByteView(certificate.Encoded()).text()) : Str(),
      .enabled_protocols = settings.enabled_protocols,
      .cipher_strength = settings.cipher_strength,
      .algorithm_list = settings.algorithm_list,
      .use_default_credentials = settings.use_default_credentials,
  };
  if (settings.reuse_session && held_ && held_->parameters == wanted) return kOk;
  FreeCredentials();

  const std::vector<std::uint32_t> algorithms = ParseAlgorithmList(settings.algorithm_list);
  const platform::TlsCredentialRequest request{
      .provider = settings.provider.c_str(),
      .role = role,
      .certificate = certificate ? &certificate : nullptr,
      .enabled_protocols = static_cast<std::uint32_t>(settings.enabled_protocols),
      .minimum_cipher_strength = static_cast<std::uint32_t>(settings.cipher_strength),
      .algorithms = algorithms,
      .use_default_credentials = settings.use_default_credentials,
  };
  TlsCredentials acquired{.parameters = std::move(wanted)};
  const platform::SecurityStatus status = platform::AcquireTlsCredentials(request, acquired.handle);
  if (status == platform::kSecurityEntryMissing) {
    return error.Fail(kSecurityLibraryMissing, "The security library could not be loaded");
  }
  if (status != platform::kSecurityOk) {
    return error.Fail(kTlsCredentialsFailed, "Could not acquire security credentials: error ",
                      ErrorCodeHex(status), '.');
  }
  held_ = std::make_shared<const TlsCredentials>(std::move(acquired));
  return kOk;
}

}  // namespace corvane
