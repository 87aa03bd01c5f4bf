// The key blobs that CryptoAPI imports and exports.
//
// The writers replace `out`. They size a blob by the key's true length in bytes, whatever zeros its
// numbers begin with, and fail with kKeyImportFailed when a number does not fit its field, such as
// an exponent of more than 32 bits, and for an RSA modulus beyond kMaxModulusBytes.

#pragma once

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/key_parts.h"

namespace corvane {

// "RSA1" and "RSA2", for CALG_RSA_KEYX.
[[nodiscard]] int WriteCapiRsaPublicBlob(const RsaKeyParts& key, Str& out);
[[nodiscard]] int WriteCapiRsaPrivateBlob(const RsaKeyParts& key, Str& out);

// "DSS3" and "DSS4" of version 3, without J and without a seed.
[[nodiscard]] int WriteCapiDssPublicBlob(const DsaKeyParts& key, Str& out);
[[nodiscard]] int WriteCapiDssPrivateBlob(const DsaKeyParts& key, Str& out);

// The readers give each number but RSA's exponent in the width of its field. They fail with
// kInvalidKey for a blob of another kind and with kEndOfData for one that ends early, and then
// leave `out` empty.
[[nodiscard]] int ReadCapiRsaPrivateBlob(ByteView blob, RsaKeyParts& out);
[[nodiscard]] int ReadCapiDssPrivateBlob(ByteView blob, DsaKeyParts& out);

}  // namespace corvane
