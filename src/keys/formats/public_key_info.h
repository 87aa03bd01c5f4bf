// Public keys as certificates hold them (RFC 3279, RFC 5480). All functions pass on the codes of
// the DER reader and writer.

#pragma once

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "crypto/key_parts.h"

namespace corvane {

// The members of a SubjectPublicKeyInfo.
struct PublicKeyInfo {
  Str oid;
  Str parameters;  // A whole element, or empty.
  Str public_key;  // The BIT STRING's content after its count of unused bits.
};

[[nodiscard]] int ReadPublicKeyInfo(ByteView der, PublicKeyInfo& out);
// Replaces `der`.
[[nodiscard]] int WritePublicKeyInfo(const PublicKeyInfo& info, Str& der);

// These write the numbers as they are given, so each needs its sign byte.
[[nodiscard]] int RsaPublicKeyInfo(const RsaKeyParts& key, PublicKeyInfo& out);
[[nodiscard]] int DsaPublicKeyInfo(const DsaKeyParts& key, PublicKeyInfo& out);
// kInvalidKey for a key without a curve.
[[nodiscard]] int EcPublicKeyInfo(const EcKeyParts& key, PublicKeyInfo& out);

// These set the public parts, sign bytes included, and do not look at the OID.
[[nodiscard]] int ReadRsaPublicKey(const PublicKeyInfo& info, RsaKeyParts& out);
[[nodiscard]] int ReadDsaPublicKey(const PublicKeyInfo& info, DsaKeyParts& out);

// A SubjectPublicKeyInfo as an EC key blob. An unknown curve or a bad point gives kInvalidKey and a
// text.
[[nodiscard]] int EcPublicKeyDerToBlob(ByteView der, Str& blob, ErrorText& error);

}  // namespace corvane
