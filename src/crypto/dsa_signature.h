// The two ways in which the numbers of a DSA signature are written down.

#pragma once

#include <cstddef>
#include <optional>

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/big_int.h"

namespace corvane {

enum class DsaSignatureForm {
  kRaw,  // r and then s, each as long as q, as in RFC 4253 section 6.6.
  kDer,  // The Dss-Sig-Value of RFC 3279, with lengths of one byte.
};

struct DsaSignature {
  BigInt r;
  BigInt s;
};

// Whether the form can hold the signature. The DER form writes its lengths in one byte, so its two
// INTEGERs may take at most 127 bytes together: numbers of 61 bytes fit only while at most one of
// them needs a zero byte in front, and wider ones never.
bool DsaSignatureFits(const DsaSignature& signature, DsaSignatureForm form);

// For the raw form r and s have to be equally long, and in any form the signature has to fit.
void AppendDsaSignature(Str& out, const DsaSignature& signature, DsaSignatureForm form);

// Whether the bytes begin with a SEQUENCE tag and hold two whole INTEGERs after it.
bool DsaSignatureIsDer(ByteView bytes);

// Reads either form, splitting the raw one after `digest_size` bytes. Gives nothing for bytes that
// are shorter than that or whose lengths do not add up.
std::optional<DsaSignature> ParseDsaSignature(ByteView bytes, std::size_t digest_size);

}  // namespace corvane
