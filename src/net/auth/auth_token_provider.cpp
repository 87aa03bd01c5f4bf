#include "net/auth/auth_token_provider.h"

#include "core/base64.h"
#include "core/errors.h"

namespace corvane {

int AuthTokenProvider::SetCredentials(std::string_view package, std::string_view user,
                                      std::string_view password) {
  if (use_system_sspi_) return sspi_.SetCredentials(package, user, password);
  ntlm_.SetCredentials(package, user, password);
  return kOk;
}

int AuthTokenProvider::GetProxyAuthToken(Str& out, std::string_view target,
                                         std::string_view challenge) {
  const Str input = Base64Decode(challenge);
  Str token;
  RETURN_IF_ERROR(use_system_sspi_ ? sspi_.GetToken(token, target, input, protection_)
                                   : ntlm_.GetToken(token, target, input));
  out = Base64Encode(token);
  return kOk;
}

}  // namespace corvane
