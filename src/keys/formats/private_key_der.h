// Private keys in DER, as key blobs. Each reader ignores bytes after the outer SEQUENCE, such as a
// cipher's padding, and passes on the codes of the DER reader and of the blob's writer.

#pragma once

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"

namespace corvane {

// An RSAPrivateKey (RFC 8017 appendix A.1.2).
[[nodiscard]] int RsaPrivateKeyDerToBlob(ByteView der, Str& blob);

// SEQUENCE { version, p, q, g, y, x }, or a PrivateKeyInfo (RFC 5208), for which y is computed.
[[nodiscard]] int DsaPrivateKeyDerToBlob(ByteView der, Str& blob);

// An ECPrivateKey (RFC 5915), bare or in a PrivateKeyInfo. The public point may be missing; a
// missing or unknown curve, or a bad point, gives kInvalidKey and a text.
[[nodiscard]] int EcPrivateKeyDerToBlob(ByteView der, Str& blob, ErrorText& error);

}  // namespace corvane
