#include "net/auth/ntlm_auth_context.h"

#include <array>
#include <optional>
#include <vector>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/wide_text.h"
#include "crypto/random.h"
#include "net/auth/ntlm_responses.h"
#include "net/auth/token_dump.h"

namespace corvane {
namespace {

constexpr std::uint32_t kClientFlags =
    NTLMSSP_NEGOTIATE_56 | NTLMSSP_NEGOTIATE_128 | NTLMSSP_NEGOTIATE_VERSION |
    NTLMSSP_NEGOTIATE_EXTENDED_SESSIONSECURITY | NTLMSSP_NEGOTIATE_ALWAYS_SIGN |
    NTLMSSP_NEGOTIATE_NTLM | NTLMSSP_REQUEST_TARGET | NTLMSSP_NEGOTIATE_OEM |
    NTLMSSP_NEGOTIATE_UNICODE;

constexpr std::uint16_t kMsvAvChannelBindings = 10;
constexpr std::size_t kLmResponseSize = 24;

constexpr bool HasAny(std::uint32_t flags, std::uint32_t wanted) { return (flags & wanted) != 0; }

}  // namespace

struct NtlmAuthContext::WideIdentity {
  WideStr user;
  WideStr domain;
  WideStr password;
  WideStr workstation;
};

void NtlmAuthContext::SetCredentials(std::string_view package, std::string_view user,
                                     std::string_view password) {
  package_ = package;
  identity_ = {user, password};
}

int NtlmAuthContext::GetToken(Str& token, std::string_view target, ByteView input) {
  if (input.empty()) log_.Clear();
  StrAppend(log_, "Getting authentication token.\r\nParameters:\r\n\tprotocol=\"", package_,
            "\", user=\"", identity_.user, "\", domain=\"", identity_.domain,
            "\", password(len)=\"", identity_.password.size(), "\", server=\"", target,
            "\", server side=\"False\"\r\n");
  LogInputToken(input, log_);
  RETURN_IF_ERROR(input.empty() ? BuildNegotiate(token) : BuildAuthenticate(token, input));
  LogGeneratedToken(token, log_);
  log_.Append("Finished getting authentication token.\r\n");
  return kOk;
}

int NtlmAuthContext::BuildNegotiate(Str& token) {
  flags_ = kClientFlags;
  return NtlmWriteNegotiate(token, flags_, identity_.domain, options_.workstation);
}

int NtlmAuthContext::BuildAuthenticate(Str& token, ByteView server_token) {
  const NtlmChallenge challenge(server_token);
  ByteView target_info;
  RETURN_IF_ERROR(AcceptChallenge(challenge, server_token, target_info));

  WideIdentity wide;
  if (const int code = ConvertIdentity(wide)) {
    return error_.Fail(code, "error creating NT challenge response.");
  }
  NtlmAuthenticateFields fields;
  fields.domain.AssignBytes(wide.domain.bytes());
  fields.user.AssignBytes(wide.user.bytes());
  fields.workstation.AssignBytes(wide.workstation.bytes());
  RETURN_IF_ERROR(Respond(wide, challenge.server_challenge, target_info, fields));

  // Only the blob, which repeats what the server sent, can outgrow its field.
  const int code = NtlmWriteAuthenticate(token, flags_, fields);
  return code == kOk ? kOk : error_.Fail(code, "error creating blob.");
}

// Checks the challenge, and fits the client's flags to it.
int NtlmAuthContext::AcceptChallenge(const NtlmChallenge& challenge, ByteView message,
                                     ByteView& target_info) {
  const std::uint32_t offered = challenge.flags;
  if (challenge.signature != kNtlmSignature) return RefuseChallenge("invalid signature.");
  if (challenge.type != NtlmMessageType::kChallenge) {
    return RefuseChallenge("invalid message type.");
  }
  if (!HasAny(offered, NTLMSSP_NEGOTIATE_UNICODE | NTLMSSP_NEGOTIATE_OEM)) {
    return RefuseChallenge("no charset negotiated.");
  }
  if (!HasAny(offered, NTLMSSP_NEGOTIATE_EXTENDED_SESSIONSECURITY | NTLMSSP_NEGOTIATE_NTLM)) {
    return RefuseChallenge("no NTLM version negotiated.");
  }

  // A field that is not announced is to be ignored, and old servers end their header before it.
  const bool has_target_name = HasAny(offered, NTLMSSP_REQUEST_TARGET);
  const std::optional<ByteView> info = HasAny(offered, NTLMSSP_NEGOTIATE_TARGET_INFO)
                                           ? challenge.target_info.In(message)
                                           : ByteView();
  if (challenge.server_challenge.size() != kNtlmChallengeSize || !info ||
      (has_target_name && !challenge.target_name.In(message))) {
    return RefuseChallenge("a field lies outside the token.");
  }
  target_info = *info;
  if (HasAny(offered, NTLMSSP_NEGOTIATE_UNICODE)) flags_ &= ~NTLMSSP_NEGOTIATE_OEM;
  if (has_target_name) flags_ |= NTLMSSP_NEGOTIATE_TARGET_INFO;
  return kOk;
}

int NtlmAuthContext::RefuseChallenge(std::string_view why) {
  return error_.Fail(kRefused, "Could not process server's NTLM authentication token: ", why);
}

int NtlmAuthContext::ConvertIdentity(WideIdentity& wide) const {
  RETURN_IF_ERROR(StrToWide(wide.user, identity_.user, kAnsiCodePage));
  RETURN_IF_ERROR(StrToWide(wide.domain, identity_.domain, kAnsiCodePage));
  RETURN_IF_ERROR(StrToWide(wide.password, identity_.password, kAnsiCodePage));
  return StrToWide(wide.workstation, options_.workstation, kAnsiCodePage);
}

int NtlmAuthContext::Respond(const WideIdentity& wide, ByteView server_challenge,
                             ByteView target_info, NtlmAuthenticateFields& fields) {
  std::array<std::uint8_t, kNtlmChallengeSize> client_challenge{};
  if (const int code = SystemRandomFill(client_challenge)) {
    return error_.Fail(code, "error creating LM response.");
  }
  const Str nt_hash = NtlmNtOwf(wide.password);
  if (options_.use_v2) {
    const Str key = NtlmV2ResponseKey(nt_hash, wide.user, wide.domain);
    fields.nt_response =
        NtlmV2Response(key, ClientBlob(target_info, client_challenge), server_challenge);
    if (!HasAny(flags_, NTLMSSP_NEGOTIATE_TARGET_INFO)) {
      fields.lm_response = NtlmV2Response(key, client_challenge, server_challenge);
    }
  } else if (HasAny(flags_, NTLMSSP_NEGOTIATE_EXTENDED_SESSIONSECURITY)) {
    fields.nt_response = NtlmSessionResponse(nt_hash, server_challenge, client_challenge);
    fields.lm_response.AssignBytes(client_challenge);
    fields.lm_response.Resize(kLmResponseSize);
  } else {
    fields.nt_response = NtlmDesl(nt_hash, server_challenge);
    fields.lm_response = HasAny(flags_, NTLMSSP_NEGOTIATE_NT_ONLY)
                             ? fields.nt_response
                             : NtlmDesl(NtlmLmOwf(identity_.password), server_challenge);
  }
  return kOk;
}

Str NtlmAuthContext::ClientBlob(ByteView target_info, ByteView client_challenge) const {
  std::vector<NtlmAvPair> pairs = NtlmReadAvPairs(target_info);
  Str binding;
  if (!options_.server_certificate.empty()) {
    binding = NtlmChannelBindingHash(options_.server_certificate);
    pairs.push_back({kMsvAvChannelBindings, binding});
  }
  return NtlmV2ClientBlob(pairs, client_challenge, TimeNowMillis());
}

}  // namespace corvane
