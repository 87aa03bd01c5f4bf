#pragma once

#include <cstdint>
#include <memory>

#include "core/error_text.h"
#include "core/str.h"
#include "net/socket_settings.h"
#include "platform/certificate.h"
#include "platform/security_context.h"

namespace corvane {

// Credentials of the TLS package, and all that went into them.
struct TlsCredentials {
  struct Parameters {
    Str provider;
    platform::SecurityRole role;
    Str certificate;  // Its DER; empty for none.
    std::int32_t enabled_protocols;
    std::int32_t cipher_strength;
    Str algorithm_list;
    bool use_default_credentials;

    bool operator==(const Parameters&) const = default;
  };

  Parameters parameters;
  platform::SecurityCredentials handle;
};

// Keeps the last credentials, since the package resumes a TLS session only under those that made
// it. A session shares them, so they outlast their place here while it runs.
class TlsCredentialCache {
 public:
  // With ReuseSSLSession, those that are held stay if nothing has changed. `certificate` is our
  // own, or none. Fails with kTlsCredentialsFailed or kSecurityLibraryMissing, and then holds none.
  [[nodiscard]] int AcquireCredentials(platform::SecurityRole role, const TlsSettings& settings,
                                       const platform::Certificate& certificate, ErrorText& error);
  void FreeCredentials() { held_.reset(); }

  const std::shared_ptr<const TlsCredentials>& credentials() const { return held_; }

 private:
  std::shared_ptr<const TlsCredentials> held_;
};

}  // namespace corvane
