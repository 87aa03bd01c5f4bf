#pragma once

#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"
#include "keys/formats/key_blob.h"

namespace corvane {

// Several times what is recommended for HMAC-SHA1, and a few seconds of work. Without a limit, a
// file could keep its reader busy for an hour.
inline constexpr std::uint32_t kMaxPbkdf2Iterations = 5'000'000;

// Reads "PRIVATE KEY" or "ENCRYPTED PRIVATE KEY" (RFC 5208), the latter only as PBES2 with PBKDF2,
// HMAC-SHA1 and DES-EDE3-CBC. `der` is then what the algorithm's reader in private_key_der.h takes.
// Every failure, a wrong password included, is kWrongKeyFileKind.
[[nodiscard]] int Pkcs8DecodePrivateKey(ByteView data, std::string_view password,
                                        KeyAlgorithm& algorithm, Str& der);

}  // namespace corvane
