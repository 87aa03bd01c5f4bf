// Public keys as SSH writes them (RFC 4253 section 6.6, RFC 5656 section 3.1). The readers fail
// with kEndOfData when a blob ends early.

#pragma once

#include <initializer_list>
#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "core/wire_buffer.h"
#include "crypto/key_parts.h"
#include "keys/formats/key_blob.h"
#include "keys/formats/public_key_info.h"

namespace corvane {

inline constexpr std::string_view kSshRsaKeyType = "ssh-rsa";
inline constexpr std::string_view kSshDssKeyType = "ssh-dss";
inline constexpr std::string_view kSshEcdsaKeyTypePrefix = "ecdsa-sha2-";

// These append a whole blob, with each number as the shortest mpint. A key without a curve gives
// kKeyImportFailed.
void WriteSshRsaBlob(const RsaKeyParts& key, WireBuffer& out);
void WriteSshDssBlob(const DsaKeyParts& key, WireBuffer& out);
[[nodiscard]] int WriteSshEcdsaBlob(const EcKeyParts& key, WireBuffer& out);

// These read the numbers after a blob's type, and keep their sign bytes.
[[nodiscard]] int ReadSshRsaKey(WireReader& reader, RsaKeyParts& out);
[[nodiscard]] int ReadSshDssKey(WireReader& reader, DsaKeyParts& out);

// Reads one mpint into each of `out`.
[[nodiscard]] int ReadMpints(WireReader& reader, std::initializer_list<Str*> out);

// A whole blob as an EC key blob. The curve is the one that the blob names after its type. Fails
// with a text for another type (kDecodingFailed) and for a bad curve or point (kInvalidKey).
[[nodiscard]] int SshEcdsaBlobToEcKeyBlob(ByteView ssh_blob, Str& out, ErrorText& error);

// A public key that is ready to be imported.
struct DecodedPublicKey {
  KeyAlgorithm algorithm = KeyAlgorithm::kUnknown;
  PublicKeyInfo info;  // For RSA and DSA.
  Str ec_key_blob;     // For the curves.
};

// Reads a blob, its Base64, or the one-line text of an RSA or DSA key. Anything else gives
// kDecodingFailed and a text.
[[nodiscard]] int DecodeSshPublicKey(ByteView data, DecodedPublicKey& out, ErrorText& error);

// Splits "type Base64 comment". Without the blank before the comment it is kInvalidPublicKeyText.
[[nodiscard]] int SshPublicKeyTextParse(std::string_view text, Str& type, Str& blob);

}  // namespace corvane
