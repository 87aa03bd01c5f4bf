// The input is a token from a proxy or a security package. It is dumped, and answered as an NTLM
// challenge in each version.

#include "core/errors.h"
#include "fuzz/fuzzer.h"
#include "net/auth/ntlm_auth_context.h"
#include "net/auth/ntlm_message.h"
#include "net/auth/token_dump.h"

namespace corvane::test {
namespace {

void Answer(NtlmAuthContext& context, ByteView challenge) {
  Str token;
  if (context.GetToken(token, "proxy", challenge) == kOk) {
    Require(token.view().starts_with(kNtlmSignature), "an answer is an NTLM message");
  } else {
    Require(!context.error_text().empty(), "a failure has a text");
  }
}

void ReadToken(ByteView token) {
  Str log;
  AuthTokenDump(token, log);

  const NtlmOptions versions[] = {{}, {.use_v2 = true, .server_certificate = "certificate"}};
  for (const NtlmOptions& options : versions) {
    NtlmAuthContext context(options);
    context.SetCredentials("NTLM", "DOMAIN\\user", "secret");
    Answer(context, token);  // Uninvited.
    Answer(context, {});
    Answer(context, token);
  }
}

}  // namespace
}  // namespace corvane::test

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::test::ReadToken({data, size});
  return 0;
}
