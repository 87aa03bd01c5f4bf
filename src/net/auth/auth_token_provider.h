#pragma once

#include <string_view>

#include "core/str.h"
#include "net/auth/ntlm_auth_context.h"
#include "net/auth/sspi_auth_context.h"
#include "net/socket_settings.h"

namespace corvane {

// The tokens of HTTP's NTLM and Negotiate schemes (RFC 4559), from the system's packages or from
// the own NTLM, as the settings said at construction. A failure leaves its words in error_text().
class AuthTokenProvider {
 public:
  explicit AuthTokenProvider(const ProxyAuthSettings& settings)
      : use_system_sspi_(settings.use_system_sspi),
        protection_{.enabled = settings.extended_protection} {}

  [[nodiscard]] int SetCredentials(std::string_view package, std::string_view user,
                                   std::string_view password);

  // The answer to a challenge, or without one the first token. Both are in Base64.
  [[nodiscard]] int GetProxyAuthToken(Str& out, std::string_view target,
                                      std::string_view challenge);

  const Str& error_text() const {
    return use_system_sspi_ ? sspi_.error_text() : ntlm_.error_text();
  }

 private:
  bool use_system_sspi_;
  ExtendedProtection protection_;
  SspiAuthContext sspi_;
  NtlmAuthContext ntlm_;
};

}  // namespace corvane
