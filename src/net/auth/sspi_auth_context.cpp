#include "net/auth/sspi_auth_context.h"

#include <optional>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/text.h"
#include "net/auth/token_dump.h"

namespace corvane {
namespace {

using platform::ContextAttribute;
using platform::SecurityLeg;
using platform::SecurityRole;
using platform::SecurityStatus;

constexpr std::size_t kTokenRoom = 4096;
constexpr std::size_t kSignatureRoom = 16384;

}  // namespace

int SspiAuthContext::SetCredentials(std::string_view package, std::string_view user,
                                    std::string_view password) {
  SetPackage(package);
  identity_ = {user, password};
  context_ = {};
  return AcquireCredentials();
}

int SspiAuthContext::AcquireCredentials() {
  credentials_ = {};
  error_.Clear();
  std::optional<platform::SecurityIdentity> identity;
  if (!identity_.user.empty() || !identity_.password.empty()) {
    identity = {identity_.user.c_str(), identity_.domain.c_str(), identity_.password.c_str()};
  }
  return Check(
      platform::AcquireSecurityCredentials(package_.c_str(), role_, identity, credentials_),
      kCredentialsFailed, "Could not acquire security credentials");
}

int SspiAuthContext::InitializeContext(Str& token, std::string_view target) {
  context_ = {};
  const Str target_name(target);
  std::size_t size = 0;
  RETURN_IF_ERROR(Check(Step(token, {.target = target_name.c_str()}, kTokenRoom, size),
                        kFirstTokenFailed, "Could not initialize security context"));
  return CutToken(token, size);
}

int SspiAuthContext::ContinueContext(Str& token, std::string_view target, ByteView input,
                                     const ExtendedProtection& protection) {
  std::string bindings;
  const platform::SecurityContext* const tls = protection.tls_context;
  if (role_ == SecurityRole::kClient && protection.enabled && tls != nullptr && *tls) {
    RETURN_IF_ERROR(
        Check(platform::QuerySecurityContext(*tls, ContextAttribute::kEndpointBindings, bindings),
              kSecurityContextFailed, "Error querying Channel Bindings token for TLS"));
  }
  const Str target_name(target);
  const SecurityLeg leg{.role = role_,
                        .target = target_name.c_str(),
                        .input = input,
                        .channel_bindings = ByteView(bindings)};
  bool more = false;
  return ConsumeToken(token, leg, kTokenRoom, more);
}

int SspiAuthContext::GetToken(Str& token, std::string_view target, ByteView input,
                              const ExtendedProtection& protection) {
  if (input.empty()) log_.Clear();
  StrAppend(log_, "Getting authentication token (System SSPI).\r\nParameters:\r\n\tauth=\"",
            package_, "\", remote host=\"", target, "\", user=\"", identity_.user, "\", domain=\"",
            identity_.domain, "\", password(len)=\"", identity_.password.size(),
            "\", server side=\"", TrueOrFalse(role_ == SecurityRole::kServer),
            "\", extended protection=\"", TrueOrFalse(protection.enabled), "\"\r\n");
  LogInputToken(input, log_);
  RETURN_IF_ERROR(input.empty() ? InitializeContext(token, target)
                                : ContinueContext(token, target, input, protection));
  if (!token.empty()) LogGeneratedToken(token, log_);
  log_.Append("\r\nFinished getting authentication token (System SSPI).\r\n");
  return kOk;
}

int SspiAuthContext::MakeSignature(ByteView data, WireBuffer& packet) {
  Str signature;
  signature.Resize(kSignatureRoom);
  std::size_t size = 0;
  RETURN_IF_ERROR(
      Check(platform::SignWithSecurityContext(context_, data, signature.mutable_bytes(), size),
            kSecurityContextFailed, "Error signing data"));
  RETURN_IF_ERROR(CutToken(signature, size));
  WireBufWriteString(packet, signature);
  return kOk;
}

int SspiAuthContext::QueryUserName(Str& name) {
  name.Clear();
  const ContextAttribute attribute = EqualsIgnoringCase(package_, "KERBEROS")
                                         ? ContextAttribute::kNativeClientName
                                         : ContextAttribute::kUserName;
  std::string value;
  RETURN_IF_ERROR(Check(platform::QuerySecurityContext(context_, attribute, value),
                        kSecurityContextFailed, "Error querying username from context"));
  name = value;
  return kOk;
}

int SspiAuthContext::ConsumeToken(Str& token, const SecurityLeg& leg, std::size_t room,
                                  bool& more) {
  std::size_t size = 0;
  const SecurityStatus status = Step(token, leg, room, size);
  RETURN_IF_ERROR(Check(status, kSecurityContextFailed, "Error consuming security token"));
  more = status != platform::kSecurityOk;
  return CutToken(token, size);
}

// The token gets a buffer of its own first, since the leg's input may lie in it.
SecurityStatus SspiAuthContext::Step(Str& token, const SecurityLeg& leg, std::size_t room,
                                     std::size_t& size) {
  Str buffer;
  buffer.Resize(room);
  const SecurityStatus status =
      platform::StepSecurityContext(credentials_, context_, leg, buffer.mutable_bytes(), size);
  if (status != platform::kSecurityOk && status != platform::kSecurityContinueNeeded) {
    buffer.Clear();
    size = 0;
  }
  token = std::move(buffer);
  return status;
}

int SspiAuthContext::CutToken(Str& token, std::size_t size) {
  if (size > token.size()) {
    token.Clear();
    return error_.Fail(kTokenTooLarge,
                       "Error computing Authentication Token: buffer boundary exceeded.");
  }
  token.Resize(size);
  return kOk;
}

int SspiAuthContext::Check(SecurityStatus status, int code, std::string_view what) {
  if (status >= 0) return kOk;
  if (status == platform::kSecurityEntryMissing) {
    return error_.Fail(kSecurityLibraryMissing, "The security library could not be loaded");
  }
  const std::string description = platform::SecurityStatusText(status);
  const std::string_view words = StrTrimChar(StrTrimTrailingCrlf(description), ' ');
  return error_.Fail(code, what, " (", ErrorCodeHex(static_cast<std::uint32_t>(status)),
                     "): ", words.empty() ? "Unknown error." : words);
}

int DsQueryDomainName(std::string_view name, Str& dns_name, ErrorText& error) {
  const Str domain(name);
  std::string answer;
  if (const std::uint32_t code =
          platform::QueryDnsDomainName(domain.empty() ? nullptr : domain.c_str(), answer)) {
    return error.Fail(kProtocolViolation, "Could not query for the Domain Controller information (",
                      ErrorCodeHex(code), ')');
  }
  dns_name = answer;
  return kOk;
}

}  // namespace corvane
