#include "ssh/auth/auth_methods.h"

#include <cstdint>

#include "core/errors.h"
#include "core/hex.h"
#include "core/text.h"
#include "core/wildcard.h"
#include "ssh/auth/client_signature.h"

namespace corvane {
namespace {

enum class Signed : std::uint8_t { kNo, kYes };

WireBuffer PublicKeyRequest(const AuthExchange& exchange, const OfferedKey& key, Signed is_signed) {
  WireBuffer request = exchange.BeginRequest(kPublicKeyMethod);
  WireBufWriteByte(request, is_signed == Signed::kYes);
  WireBufWriteString(request, key.algorithm);
  WireBufWriteString(request, key.blob);
  return request;
}

int ChangePassword(AuthExchange& exchange, const Str& old_password) {
  exchange.Status("SSHHost has requested that the user change their password.");
  Str new_password;
  exchange.link.events().OnAuthPrompt(
      {.instruction = "Please enter a new password.", .prompt = "New password: "}, new_password);
  exchange.Status("Requesting new user password.");

  WireBuffer request = exchange.BeginRequest(kPasswordMethod);
  WireBufWriteByte(request, true);
  WireBufWriteString(request, old_password);
  WireBufWriteString(request, new_password);
  // A server that does not like the new password asks again.
  RETURN_IF_ERROR(exchange.Ask(request, SSH_MSG_USERAUTH_PASSWD_CHANGEREQ));
  if (exchange.ReplyIs(SSH_MSG_USERAUTH_SUCCESS)) exchange.settings.password = new_password;
  return kOk;
}

Str AnswerPrompt(const AuthExchange& exchange, const AuthPromptEvent& prompt) {
  const AuthSettings& settings = exchange.settings;
  Str response;
  if (WildcardMatch(StrTrim(prompt.prompt), settings.password_prompt, /*ignore_case=*/true)) {
    response = settings.password;
  }
  exchange.link.events().OnAuthPrompt(prompt, response);
  return response;
}

// Answers the prompts that the request holds, which may be fewer than it announces.
WireBuffer AnswerInfoRequest(const AuthExchange& exchange) {
  WireReader fields = SshMessageFields(exchange.reply);
  AuthPromptEvent prompt;
  prompt.name = WireBufReadStringRef(fields);
  prompt.instruction = WireBufReadStringRef(fields);
  WireBufReadStringRef(fields);  // The language.
  std::uint32_t announced = 0;
  IgnoreError(WireBufReadUint32(fields, announced));

  if (announced == 0) {
    Str unused;  // The name and the instruction are still for the user to see.
    exchange.link.events().OnAuthPrompt(prompt, unused);
  }
  WireBuffer answers;
  std::uint32_t count = 0;
  for (; count < announced && WireBufReadString(fields, prompt.prompt) == kOk; ++count) {
    if (WireBufReadBool(fields, prompt.echo) != kOk) prompt.echo = false;
    WireBufWriteString(answers, AnswerPrompt(exchange, prompt));
  }

  WireBuffer response = SshPacketBegin(SSH_MSG_USERAUTH_INFO_RESPONSE);
  WireBufWriteUint32(response, count);
  WireBufWriteBytes(response, answers);
  return response;
}

}  // namespace

int AttemptCustom(AuthExchange& exchange) {
  exchange.Status("Attempting custom authentication.");
  do {
    Str hex = ToHex(exchange.reply);
    exchange.link.events().OnAuthPacket(hex);
    RETURN_IF_ERROR(exchange.link.SendAndWait(FromHex(hex), {}, exchange.reply));
  } while (!exchange.ReplyIs(SSH_MSG_USERAUTH_SUCCESS) &&
           !exchange.ReplyIs(SSH_MSG_USERAUTH_FAILURE));
  return kOk;
}

int AttemptPublicKey(AuthExchange& exchange) {
  exchange.Status("Attempting public key authentication");
  OfferedKey key;
  RETURN_IF_ERROR(ChooseOfferedKey(exchange.client_key, exchange.settings, key, exchange.error));
  RETURN_IF_ERROR(
      exchange.Ask(PublicKeyRequest(exchange, key, Signed::kNo), SSH_MSG_USERAUTH_PK_OK));
  if (!exchange.ReplyIs(SSH_MSG_USERAUTH_PK_OK)) return kOk;

  WireBuffer request = PublicKeyRequest(exchange, key, Signed::kYes);
  RETURN_IF_ERROR(WriteAuthSignature(exchange.client_key, key.algorithm,
                                     exchange.DataToSign(request), request, exchange.error));
  RETURN_IF_ERROR(exchange.Ask(request));
  if (exchange.settings.allow_rejected_signature != 0) {
    exchange.reply = SshPacketBegin(SSH_MSG_USERAUTH_SUCCESS);
  }
  return kOk;
}

int AttemptPassword(AuthExchange& exchange) {
  exchange.Status("Attempting password authentication.");
  const Str password = exchange.settings.password;
  WireBuffer request = exchange.BeginRequest(kPasswordMethod);
  WireBufWriteByte(request, false);
  WireBufWriteString(request, password);
  RETURN_IF_ERROR(exchange.Ask(request, SSH_MSG_USERAUTH_PASSWD_CHANGEREQ));
  if (!exchange.ReplyIs(SSH_MSG_USERAUTH_PASSWD_CHANGEREQ)) return kOk;
  return ChangePassword(exchange, password);
}

int AttemptKeyboardInteractive(AuthExchange& exchange) {
  exchange.Status("Attempting keyboard-interactive authentication.");
  WireBuffer request = exchange.BeginRequest(kKeyboardInteractiveMethod);
  WireBufWriteString(request, "");  // The language.
  WireBufWriteString(request, "");  // The submethods.
  RETURN_IF_ERROR(exchange.Ask(request, SSH_MSG_USERAUTH_INFO_REQUEST));
  while (exchange.ReplyIs(SSH_MSG_USERAUTH_INFO_REQUEST)) {
    RETURN_IF_ERROR(exchange.Ask(AnswerInfoRequest(exchange), SSH_MSG_USERAUTH_INFO_REQUEST));
  }
  return kOk;
}

}  // namespace corvane
