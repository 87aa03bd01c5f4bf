// The record inside "SSH2 ENCRYPTED PRIVATE KEY" armour, for RSA and DSA. It names the key's type
// and cipher, and ends with a body of numbers that each follow their length in bits.

#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "core/wire_buffer.h"
#include "crypto/key_parts.h"
#include "keys/formats/key_blob.h"

namespace corvane {

// Fails with the codes of the two functions below, which is how a wrong password shows, and
// otherwise with kDecodingFailed and a text.
[[nodiscard]] int ReadSsh2PrivateKey(ByteView record, std::string_view password, KeyBlob& out,
                                     ErrorText& error);

// A body as a CryptoAPI blob. Fails with kEndOfData for a body that ends early, with the codes of
// the big integers for a prime below 2, and with kKeyImportFailed for what a blob cannot hold.
[[nodiscard]] int RsaPartsToPrivateBlob(ByteView body, Str& blob);
[[nodiscard]] int DsaPartsToPrivateBlob(ByteView body, Str& blob);

// The bodies of keys. RSA's has no DP and DQ.
WireBuffer Ssh2KeyBody(const RsaKeyParts& key);
WireBuffer Ssh2KeyBody(const DsaKeyParts& key);

// The record of a body that is not encrypted. The algorithm is RSA or DSA.
WireBuffer Ssh2KeyRecord(KeyAlgorithm algorithm, ByteView body);

}  // namespace corvane
