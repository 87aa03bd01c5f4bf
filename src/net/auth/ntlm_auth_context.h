#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "net/auth/auth_identity.h"
#include "net/auth/ntlm_message.h"

namespace corvane {

struct NtlmOptions {
  SmallStr workstation;
  bool use_v2 = false;
  Str server_certificate;  // If there is one, NTLMv2 binds its response to it.
};

// The client's side of NTLM (MS-NLMP), without the system's packages. Unless NTLMv2 is asked for it
// answers with the NTLM2 session response, or with NTLMv1 to a challenge that it has not invited.
//
// A failure leaves its words in error_text().
class NtlmAuthContext {
 public:
  NtlmAuthContext() = default;
  explicit NtlmAuthContext(NtlmOptions options) : options_(std::move(options)) {}

  // The user may be given as "DOMAIN\user". The package is only named in the log.
  void SetCredentials(std::string_view package, std::string_view user, std::string_view password);

  [[nodiscard]] int BuildNegotiate(Str& token);
  // A challenge that is malformed, or offers nothing usable, gives kRefused.
  [[nodiscard]] int BuildAuthenticate(Str& token, ByteView server_token);
  // The first of these without input and else the second, with an account of it in log().
  [[nodiscard]] int GetToken(Str& token, std::string_view target, ByteView input);

  const Str& error_text() const { return error_.text(); }
  const Str& log() const { return log_; }

 private:
  struct WideIdentity;

  [[nodiscard]] int AcceptChallenge(const NtlmChallenge& challenge, ByteView message,
                                    ByteView& target_info);
  [[nodiscard]] int RefuseChallenge(std::string_view why);
  [[nodiscard]] int ConvertIdentity(WideIdentity& wide) const;
  [[nodiscard]] int Respond(const WideIdentity& wide, ByteView server_challenge,
                            ByteView target_info, NtlmAuthenticateFields& fields);
  Str ClientBlob(ByteView target_info, ByteView client_challenge) const;

  NtlmOptions options_;
  SmallStr package_ = "NTLM";
  AuthIdentity identity_;
  std::uint32_t flags_ = 0;
  ErrorText error_;
  Str log_;
};

}  // namespace corvane
