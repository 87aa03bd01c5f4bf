#pragma once

#include <string_view>

#include "net/auth/sspi_auth_context.h"

namespace corvane {

// The context of SSH's gssapi-with-mic (RFC 4462), which authenticates both ends and can sign. Its
// package is "KERBEROS" until another is set.
class GssAuthContext : public SspiAuthContext {
 public:
  explicit GssAuthContext(platform::SecurityRole role = platform::SecurityRole::kClient);

  // Whether the peer may act as the user. Off at first.
  void SetDelegation(bool on) { delegation_ = on; }

  // The next leg, once credentials are acquired; a client's first has no input. `more` tells
  // whether the peer has to answer the token. The last token may be empty, and is then not sent.
  [[nodiscard]] int ProcessToken(Str& token, std::string_view target, ByteView input, bool& more);

 private:
  bool delegation_ = false;
};

}  // namespace corvane
