#include "net/auth/token_dump.h"

#include "core/base64.h"
#include "core/str_cat.h"
#include "net/auth/gss_dump.h"
#include "net/auth/ntlm_dump.h"
#include "net/auth/ntlm_message.h"

namespace corvane {

void AuthTokenDump(ByteView token, Str& log) {
  if (token.empty()) return log.Append("Token is empty.\r\n");
  if (token.text().starts_with(kNtlmSignature)) {
    NtlmTokenDump(token, log);
  } else if (IsGssToken(token)) {
    GssTokenDump(token, log);
  } else {
    log.Append("Unknown token type.\r\n");
  }
  StrAppend(log, "\tRaw Data: ", Base64Encode(token, Base64Lines::kWrapped), "\r\n");
}

void LogInputToken(ByteView input, Str& log) {
  if (input.empty()) return log.Append("Generating negotiate data.\r\n");
  log.Append("Input token - ");
  AuthTokenDump(input, log);
  log.Append("Generating authentication data.\r\n");
}

void LogGeneratedToken(ByteView token, Str& log) {
  log.Append("Generated token - ");
  AuthTokenDump(token, log);
}

}  // namespace corvane
