// Base64 between a BEGIN and an END line (RFC 1421, RFC 4716, RFC 7468).
//
// A label is looked for anywhere in the text, also as part of a longer one, and the dashes around
// it are not compared. Binary data is never searched.

#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

inline constexpr std::string_view kPemCertificate = "CERTIFICATE";
inline constexpr std::string_view kPemSsh2PublicKey = "SSH2 PUBLIC KEY";
inline constexpr std::string_view kPemSsh2PrivateKey = "SSH2 ENCRYPTED PRIVATE KEY";

// What the outermost reader says when it is left with kWrongKeyFileKind.
inline constexpr std::string_view kPemFailureText = "Failed to decode PEM file.";

// Whether any byte is 0x80 or above.
bool IsBinaryKeyData(ByteView data);
// Whether text data holds the label anywhere; binary data never does.
bool PemHasLabel(std::string_view label, ByteView data);

// A whole block, in lines of 64 characters that end with CR LF.
Str PemEncodeBlock(std::string_view label, ByteView bytes);

// The lenient reader: the block with the label, which need not end; else the whole text as Base64.
// Binary data comes back as it is.
Str PemDecodeBlock(std::string_view label, ByteView data);

// The strict reader: the text between the BEGIN and END lines, still in Base64, as a view into
// `data`. Without such a block, and for binary data, kWrongKeyFileKind.
[[nodiscard]] int PemExtractBody(std::string_view label, ByteView data, std::string_view& body);

enum class PemLabel {
  kRequired,
  kOptional,  // A text without the label is taken as a block's body.
};

// The full reader, which passes over header lines and decrypts as "DEK-Info" says. Binary data
// comes back as it is. The cipher's padding stays, and neither a wrong password nor an unknown
// cipher is noticed here. Fails with kWrongKeyFileKind when the END line or a required label is
// missing, and with the cipher's codes.
[[nodiscard]] int PemReadBlock(std::string_view label, ByteView data, std::string_view password,
                               PemLabel presence, Str& out);

}  // namespace corvane
