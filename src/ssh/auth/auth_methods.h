// The methods of user authentication. Each runs to the server's verdict, and leaves that in the
// exchange's reply; any reply but success or failure counts as a refusal. They fail only when there
// is no verdict.

#pragma once

#include <string_view>

#include "ssh/auth/auth_exchange.h"

namespace corvane {

inline constexpr std::string_view kPublicKeyMethod = "publickey";
inline constexpr std::string_view kGssApiMethod = "gssapi-with-mic";
inline constexpr std::string_view kPasswordMethod = "password";
inline constexpr std::string_view kKeyboardInteractiveMethod = "keyboard-interactive";

// The host gets each reply, beginning with the one that is there, and writes the next message.
[[nodiscard]] int AttemptCustom(AuthExchange& exchange);

// RFC 4252 section 7. Nothing is signed until the server has said that the key would do.
[[nodiscard]] int AttemptPublicKey(AuthExchange& exchange);

// RFC 4462 section 3, with Kerberos or NTLM.
[[nodiscard]] int AttemptGssApi(AuthExchange& exchange);

// RFC 4252 section 8. If the password has expired the host is asked for a new one, once, which
// takes its place in the settings when the server has accepted it.
[[nodiscard]] int AttemptPassword(AuthExchange& exchange);

// RFC 4256.
[[nodiscard]] int AttemptKeyboardInteractive(AuthExchange& exchange);

}  // namespace corvane
