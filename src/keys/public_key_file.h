#pragma once

#include "core/bytes.h"
#include "core/error_text.h"
#include "keys/formats/ssh_public_key.h"

namespace corvane {

// Reads a SubjectPublicKeyInfo as PEM, Base64 or DER, or an RSAPublicKey as PEM or DER. The codes
// of the DER reader come without a text.
[[nodiscard]] int DecodePublicKeyFile(ByteView data, DecodedPublicKey& out, ErrorText& error);

// Reads what DecodeSshPublicKey does, also inside "SSH2 PUBLIC KEY" armour (RFC 4716). Armour that
// lacks its END line fails with kWrongKeyFileKind.
[[nodiscard]] int DecodeSshPublicKeyFile(ByteView data, DecodedPublicKey& out, ErrorText& error);

}  // namespace corvane
