// Reads the distinguished encoding of ASN.1 (X.690), without a schema: a caller takes the content
// of a SEQUENCE and then its members by index. Tags are of one byte and lengths definite. The views
// that come out point into the bytes that went in.

#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "core/bytes.h"
#include "core/str.h"
#include "keys/formats/der_tag.h"

namespace corvane {

struct DerElement {
  std::uint8_t tag = 0;
  ByteView content;
};

// The size of the first element with its header, or 0 when it is not complete.
std::size_t DerElementSize(ByteView der);

// Takes the first element off `der`. On kDerMalformed neither argument has changed.
[[nodiscard]] int DerReadElement(ByteView& der, DerElement& out);

// The content of the first element, or kDerMalformed.
[[nodiscard]] int DerReadContent(ByteView der, ByteView& out);

// Takes only the header off: the content stays, and so does whatever follows the element.
[[nodiscard]] int DerUnwrap(ByteView& der);
[[nodiscard]] int DerUnwrap(ByteView& der, std::uint8_t& tag);

// Element `index` of consecutive elements, whatever its tag is. These fail with kDerMalformed when
// an element before it is not complete and with kDerNoSuchElement when it is not itself, and then
// leave `out` as it was.
[[nodiscard]] int DerGetElement(ByteView elements, std::size_t index, DerElement& out);
[[nodiscard]] int DerGetElement(ByteView elements, std::size_t index, ByteView& out);

// Copies the contents of the elements from `first` on, as many as there are outputs.
[[nodiscard]] int DerGetElements(ByteView elements, std::size_t first,
                                 std::initializer_list<Str*> out);

// An INTEGER, sign-extended when it is shorter than four bytes. Only zeros may come before the last
// four, and for the signed form only one; else kDerMalformed.
[[nodiscard]] int DerGetElementUint32(ByteView elements, std::size_t index, std::uint32_t& out);
[[nodiscard]] int DerGetElementInt32(ByteView elements, std::size_t index, std::int32_t& out);

// An OBJECT IDENTIFIER as "1.2.840.113549", up to its 256th arc. Dots before the first element are
// passed over.
[[nodiscard]] int DerGetElementOidText(ByteView elements, std::size_t index, Str& out);

// The first four bytes of the content as "192.0.2.1"; kDerMalformed when there are fewer.
[[nodiscard]] int DerGetElementIpv4Text(ByteView elements, std::size_t index, Str& out);

}  // namespace corvane
