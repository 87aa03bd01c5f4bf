#pragma once

#include "core/str.h"
#include "core/wire_buffer.h"
#include "ssh/auth/auth_exchange.h"

namespace corvane {

// Asks the server for its methods, and tries the first that the settings allow. Only a partial
// success leads on to another: a refusal, or having no method to try, is kAuthenticationFailed.
[[nodiscard]] int RunUserAuth(AuthExchange& exchange);

// The fields of an SSH_MSG_USERAUTH_GSSAPI_ERROR, as "(major, minor) message".
Str DescribeGssApiError(WireReader fields);

}  // namespace corvane
