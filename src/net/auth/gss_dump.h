#pragma once

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

// Whether it begins like the first token of a GSS-API context (RFC 2743, section 3.1).
bool IsGssToken(ByteView token);

// Appends the fields of such a token, as far as it is SPNEGO (RFC 4178) and Kerberos (RFC 4120).
void GssTokenDump(ByteView token, Str& log);

}  // namespace corvane
