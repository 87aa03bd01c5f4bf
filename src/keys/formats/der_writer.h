// Builds ASN.1 structures from the inside out: a caller appends the members to a string and wraps
// the whole. Content of more than 65535 bytes fails with kDerCannotEncode, and a failure leaves the
// string as it was.

#pragma once

#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"
#include "keys/formats/der_tag.h"

namespace corvane {

// The content must not lie inside `out`.
[[nodiscard]] int DerAppendElement(Str& out, ByteView content, std::uint8_t tag);

// Whole bytes, with no bit unused.
[[nodiscard]] int DerAppendBitString(Str& out, ByteView bytes, std::uint8_t tag = kDerBitString);

void DerAppendNull(Str& out, std::uint8_t tag = kDerNull);

// From dotted text of at most 258 arcs, in which any character but a digit ends an arc.
[[nodiscard]] int DerAppendOid(Str& out, std::string_view text, std::uint8_t tag = kDerOid);

// Makes the string the content of one element. A length from 128 on takes two bytes, also where one
// would do.
[[nodiscard]] int DerWrap(Str& der, std::uint8_t tag = kDerSequence);

}  // namespace corvane
