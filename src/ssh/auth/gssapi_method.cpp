#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errors.h"
#include "net/auth/gss_auth_context.h"
#include "ssh/auth/auth_methods.h"

namespace corvane {
namespace {

struct Mechanism {
  std::string_view package;
  std::string_view oid;  // In DER.

  bool operator==(const Mechanism&) const = default;
};

// 1.2.840.113554.1.2.2 and 1.3.6.1.4.1.311.2.2.10.
constexpr Mechanism kKerberos{"Kerberos", "\x06\x09\x2A\x86\x48\x86\xF7\x12\x01\x02\x02"};
constexpr Mechanism kNtlm{"NTLM", "\x06\x0A\x2B\x06\x01\x04\x01\x82\x37\x02\x02\x0A"};

std::span<const Mechanism> AllowedMechanisms(GssApiMechanisms setting) {
  static constexpr Mechanism kBoth[] = {kKerberos, kNtlm};
  switch (setting) {
    case GssApiMechanisms::kBoth:
      return kBoth;
    case GssApiMechanisms::kKerberosOnly:
      return {&kKerberos, 1};
    case GssApiMechanisms::kNtlmOnly:
      return {&kNtlm, 1};
    default:
      return {};
  }
}

// One run of the method, with the security context that lasts as long.
class GssApiAttempt {
 public:
  explicit GssApiAttempt(AuthExchange& exchange)
      : exchange_(exchange), request_head_(exchange.BeginRequest(kGssApiMethod)) {}

  int Run() {
    const std::span<const Mechanism> offered = AllowedMechanisms(settings().gssapi_mechanisms);
    RETURN_IF_ERROR(Offer(offered));
    if (!exchange_.ReplyIs(SSH_MSG_USERAUTH_GSSAPI_RESPONSE)) return kOk;

    // A server must not talk a host that asked for Kerberos into answering an NTLM challenge.
    const Mechanism& chosen = ReplyString() == kKerberos.oid ? kKerberos : kNtlm;
    if (std::ranges::count(offered, chosen) == 0) return GiveUp();

    RETURN_IF_ERROR(ChooseNames(chosen));
    RETURN_IF_ERROR(AcquireCredentials(chosen));
    return ExchangeTokens();
  }

 private:
  const AuthSettings& settings() const { return exchange_.settings; }

  std::string_view ReplyString() const {
    WireReader fields = SshMessageFields(exchange_.reply);
    return WireBufReadStringRef(fields);
  }

  int Offer(std::span<const Mechanism> mechanisms) {
    WireBuffer request = request_head_;
    WireBufWriteUint32(request, static_cast<std::uint32_t>(mechanisms.size()));
    for (const Mechanism& mechanism : mechanisms) WireBufWriteString(request, mechanism.oid);
    return AskOrRefused(request, SSH_MSG_USERAUTH_GSSAPI_RESPONSE);
  }

  int ChooseNames(const Mechanism& mechanism) {
    realm_ = settings().kerberos_realm;
    target_ = settings().kerberos_spn;
    // The realm goes into the default target, and into the user's name beside a password.
    const bool needs_realm = target_.empty() || !settings().password.empty();
    if (mechanism == kKerberos && needs_realm && realm_.empty()) {
      exchange_.Status("Looking up default Kerberos Realm.");
      RETURN_IF_ERROR(DsQueryDomainName({}, realm_, exchange_.error));
    }
    if (!realm_.empty()) exchange_.Status("Using Kerberos Realm '", realm_, "'.");
    if (mechanism != kKerberos) return kOk;

    if (target_.empty()) target_ = StrCat("host/", exchange_.host, '@', realm_);
    exchange_.Status("Acquiring client Kerberos credentials with service principal '", target_,
                     "'.");
    return kOk;
  }

  // Without a password, they are those of whoever is logged on to Windows.
  int AcquireCredentials(const Mechanism& mechanism) {
    context_.SetPackage(mechanism.package);
    if (settings().password.empty()) return Checked(context_.AcquireCredentials());
    Str user = settings().user;
    if (mechanism == kKerberos) StrAppend(user, '@', realm_);
    return Checked(context_.SetCredentials(mechanism.package, user, settings().password));
  }

  int ExchangeTokens() {
    for (ByteView input;; input = ReplyString()) {
      Str token;
      bool needs_more = false;
      RETURN_IF_ERROR(Checked(context_.ProcessToken(token, target_, input, needs_more)));
      WireBuffer message = SshPacketBegin(SSH_MSG_USERAUTH_GSSAPI_TOKEN);
      WireBufWriteString(message, token);
      if (!needs_more) {
        if (!token.empty()) RETURN_IF_ERROR(exchange_.link.Send(message));
        return SendMic();
      }
      RETURN_IF_ERROR(AskOrRefused(message, SSH_MSG_USERAUTH_GSSAPI_TOKEN));
      if (!exchange_.ReplyIs(SSH_MSG_USERAUTH_GSSAPI_TOKEN)) return GiveUp();
    }
  }

  // RFC 4462 section 3.5.
  int SendMic() {
    Str name;
    IgnoreError(context_.QueryUserName(name));
    exchange_.Status("Authenticating with username '", name, "'.");
    exchange_.Status("Signing GSSAPI MIC packet.");
    WireBuffer message = SshPacketBegin(SSH_MSG_USERAUTH_GSSAPI_MIC);
    RETURN_IF_ERROR(Checked(context_.MakeSignature(exchange_.DataToSign(request_head_), message)));
    return exchange_.Ask(message);
  }

  // Waits for the next message of the method or a refusal. RFC 4462 has the server succeed only
  // in answer to the MIC, so a success before it is dropped, as any message that no wait takes.
  int AskOrRefused(ByteView message, SshMessageNumber next) {
    return exchange_.link.SendAndWait(message, {next, SSH_MSG_USERAUTH_FAILURE}, exchange_.reply);
  }

  // Leaves the server's last message as its verdict.
  int GiveUp() {
    exchange_.Status("GSSAPI-WITH-MIC authentication failed - invalid server response");
    return kOk;
  }

  int Checked(int code) {
    return code == kOk ? kOk : exchange_.error.Fail(code, context_.error_text());
  }

  AuthExchange& exchange_;
  const WireBuffer request_head_;
  GssAuthContext context_;
  Str realm_;
  Str target_;
};

}  // namespace

int AttemptGssApi(AuthExchange& exchange) {
  exchange.Status("Attempting GSS-API with MIC authentication.");
  return GssApiAttempt(exchange).Run();
}

}  // namespace corvane
