// The record in which an elliptic-curve key goes from a key reader to the certificate object, as
// other keys do in a CryptoAPI blob: "EC", the curve's id, and then D, X and Y, each after a byte
// with its length, which is 0 for a part that is absent. It is never stored.

#pragma once

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/key_parts.h"

namespace corvane {

// Replaces `out`; kInvalidKey when a part is too long for its length byte.
[[nodiscard]] int WriteEcKeyBlob(const EcKeyParts& key, Str& out);

// On kInvalidKey `out` is left empty.
[[nodiscard]] int ReadEcKeyBlob(ByteView blob, EcKeyParts& out);

}  // namespace corvane
