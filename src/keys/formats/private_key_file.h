#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "keys/formats/key_blob.h"

namespace corvane {

// Reads a private key of the first kind that fits: PEM for RSA, DSA and EC, then PKCS #8, SSH2 and
// PuTTY. Binary data is taken as an RSAPrivateKey in DER.
//
// When no kind fits it fails with kWrongKeyFileKind and a text. A wrong password shows as the
// failure to parse what it decrypts to, for PKCS #8 as kWrongKeyFileKind. The codes of DER, of the
// ciphers and of the blob writers come without a text. A failure leaves `out` as it was.
[[nodiscard]] int DecodePrivateKeyFile(ByteView data, std::string_view password, KeyBlob& out,
                                       ErrorText& error);

}  // namespace corvane
