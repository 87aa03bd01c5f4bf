#pragma once

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

// Appends the fields of a token that begins with NTLM's signature.
void NtlmTokenDump(ByteView token, Str& log);

}  // namespace corvane
