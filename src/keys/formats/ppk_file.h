// PuTTY's private key files, for RSA and DSA.

#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "keys/formats/key_blob.h"

namespace corvane {

// Fails with kWrongKeyFileKind for a file of another kind, and otherwise with kDecodingFailed and a
// text. The file's MAC is not checked: a wrong password shows as numbers that cannot be read.
[[nodiscard]] int PpkDecodeKeyFile(ByteView data, std::string_view password, KeyBlob& out,
                                   ErrorText& error);

}  // namespace corvane
