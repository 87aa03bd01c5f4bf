// What the publickey method needs of the user's key.

#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "core/wire_buffer.h"
#include "keys/cert_handler.h"
#include "ssh/auth/auth_settings.h"

namespace corvane {

struct OfferedKey {
  Str algorithm;
  Str blob;
};

// What to show the server: the signed certificate of the settings if that can be read, and else
// the key, under the first of the signature algorithms that suits it. Fails with
// kNoSigningAlgorithm if none does.
[[nodiscard]] int ChooseOfferedKey(CertHandler& key, const AuthSettings& settings, OfferedKey& out,
                                   ErrorText& error);

// Signs the data with the key that was offered as `algorithm`, and appends the signature blob to
// the request as one string.
[[nodiscard]] int WriteAuthSignature(CertHandler& key, std::string_view algorithm, ByteView data,
                                     WireBuffer& request, ErrorText& error);

}  // namespace corvane
