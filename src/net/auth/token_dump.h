// Readable accounts of authentication tokens, for the logs that the contexts keep. A token may be
// anything: what cannot be read is left out.

#pragma once

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

// Appends the fields of an NTLM or SPNEGO token, and then the whole of any token in Base64.
void AuthTokenDump(ByteView token, Str& log);

// The entries before and after one leg of an exchange. The first leg has no input.
void LogInputToken(ByteView input, Str& log);
void LogGeneratedToken(ByteView token, Str& log);

}  // namespace corvane
