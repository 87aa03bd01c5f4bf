#include "ssh/auth/user_auth.h"

#include <cstdint>

#include "core/errors.h"
#include "core/str_list.h"
#include "ssh/auth/auth_methods.h"

namespace corvane {
namespace {

struct AuthMethod {
  std::string_view name;  // As the server lists it.
  std::string_view label;
  bool (*is_usable)(const AuthExchange& exchange);
  int (*attempt)(AuthExchange& exchange);
};

constexpr AuthMethod kCustomMethod{.label = "anonymous", .attempt = AttemptCustom};

// In the order in which they are tried.
constexpr AuthMethod kMethods[] = {
    {kPublicKeyMethod, "Public key",
     [](const AuthExchange& auth) {
       return auth.client_key.KeyAlgorithmType() != KeyAlgorithm::kUnknown;
     },
     AttemptPublicKey},
    {kGssApiMethod, "GSS-API with MIC",
     [](const AuthExchange& auth) { return auth.settings.mode == UserAuthMode::kGssApi; },
     AttemptGssApi},
    {kPasswordMethod, "Password",
     [](const AuthExchange& auth) { return !auth.settings.password.empty(); }, AttemptPassword},
    {kKeyboardInteractiveMethod, "Keyboard-interactive", [](const AuthExchange&) { return true; },
     AttemptKeyboardInteractive},
};

// What the server's last SSH_MSG_USERAUTH_FAILURE said.
struct Refusal {
  Str methods;
  bool partial_success = false;
};

Refusal ReadRefusal(ByteView message) {
  WireReader fields = SshMessageFields(message);
  Refusal refusal{.methods = Str(WireBufReadStringRef(fields))};
  IgnoreError(WireBufReadBool(fields, refusal.partial_success));
  return refusal;
}

int AskForMethods(AuthExchange& exchange) {
  const bool use_none = exchange.settings.use_none;
  WireBuffer request = exchange.BeginRequest(use_none ? "none" : "");
  if (!use_none) WireBufWriteByte(request, 0);
  exchange.Status("Requesting user's authentication mechanism list from SSH host.");
  return exchange.Ask(request);
}

const AuthMethod* ChooseMethod(const AuthExchange& exchange, std::string_view offered,
                               const StrList& spent) {
  if (exchange.settings.mode == UserAuthMode::kCustom) return &kCustomMethod;
  const StrList names = StrListSplitComma(offered);
  for (const AuthMethod& method : kMethods) {
    if (StrListContains(names, method.name) && !StrListContains(spent, method.name) &&
        method.is_usable(exchange)) {
      return &method;
    }
  }
  return nullptr;
}

}  // namespace

int RunUserAuth(AuthExchange& exchange) {
  RETURN_IF_ERROR(AskForMethods(exchange));
  StrList spent;
  while (!exchange.ReplyIs(SSH_MSG_USERAUTH_SUCCESS)) {
    Refusal refusal = ReadRefusal(exchange.reply);
    const AuthMethod* method = ChooseMethod(exchange, refusal.methods, spent);
    if (method == nullptr) {
      return exchange.error.Fail(kAuthenticationFailed,
                                 "Cannot authenticate with provided credentials. The following "
                                 "authentication methods are available for this user: ",
                                 refusal.methods, '.');
    }
    RETURN_IF_ERROR(method->attempt(exchange));
    if (exchange.settings.do_not_repeat_methods && method != &kCustomMethod) {
      StrListAdd(spent, method->name);
    }

    const bool refused = exchange.ReplyIs(SSH_MSG_USERAUTH_FAILURE);
    if (refused) refusal = ReadRefusal(exchange.reply);
    if (!exchange.ReplyIs(SSH_MSG_USERAUTH_SUCCESS) && !(refused && refusal.partial_success)) {
      return exchange.error.Fail(kAuthenticationFailed, method->label,
                                 " authentication failed. The following authentication methods are "
                                 "available for this user: ",
                                 refusal.methods, '.');
    }
    exchange.Status(method->label, " authentication succeeded.");
  }
  return kOk;
}

Str DescribeGssApiError(WireReader fields) {
  const std::int32_t major = WireBufReadIntOr(fields, 0);
  const std::int32_t minor = WireBufReadIntOr(fields, 0);
  return StrCat('(', major, ", ", minor, ") ", WireBufReadStringRef(fields));
}

}  // namespace corvane
