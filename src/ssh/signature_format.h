// What the host's and the user's signatures have in common: the names of their algorithms, and
// their forms on the wire and inside the system's providers.

#pragma once

#include <optional>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/hash/hash_ctx.h"
#include "crypto/key_parts.h"

namespace corvane {

// Under these names the key blob is an X.509 certificate.
inline constexpr std::string_view kX509RsaAlgorithm = "x509v3-sign-rsa";
inline constexpr std::string_view kX509DssAlgorithm = "x509v3-sign-dss";

bool SshIsX509HostKeyAlgorithm(std::string_view name);

// The hash that ECDSA uses on a curve (RFC 5656 section 6.2.1); none for another than the three.
std::optional<HashId> EcdsaHash(EcCurve curve);

// Turns a DSA signature from CryptoAPI's form into that of SSH, or back: r and s are each reversed.
Str ReversedHalves(ByteView signature);

}  // namespace corvane
