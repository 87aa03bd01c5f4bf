#include "keys/formats/der_reader.h"

#include <limits>
#include <optional>

#include "core/errors.h"
#include "core/str_cat.h"

namespace corvane {
namespace {

constexpr std::uint8_t kHighTagNumber = 0x1F;
constexpr std::size_t kMaxLengthBytes = 4;
constexpr std::size_t kMaxArcs = 256;
constexpr std::size_t kIpv4Bytes = 4;

// Shifts the bytes into `value` from the right.
std::uint32_t AppendBigEndian(std::uint32_t value, ByteView bytes) {
  for (const std::uint8_t byte : bytes) value = value << 8 | byte;
  return value;
}

// Takes a length off the front, unless it is indefinite, too wide or cut short.
std::optional<std::size_t> DerReadLength(ByteView& der) {
  if (der.empty()) return std::nullopt;
  const std::uint8_t first = der[0];
  der = der.subspan(1);
  if (first < kDerLongLength) return first;

  const std::size_t count = first - kDerLongLength;
  if (count == 0 || count > kMaxLengthBytes || count > der.size()) return std::nullopt;
  const std::size_t length = AppendBigEndian(0, der.first(count));
  der = der.subspan(count);
  return length;
}

// Takes the header off an element that is complete, and gives the length of its content.
std::optional<std::size_t> DerReadHeader(ByteView& der) {
  if (der.empty()) return std::nullopt;
  der = der.subspan(1);
  const std::optional<std::size_t> length = DerReadLength(der);
  return length && *length <= der.size() ? length : std::nullopt;
}

int ReadInteger(ByteView elements, std::size_t index, std::size_t max_size, std::uint32_t& out) {
  ByteView digits;
  RETURN_IF_ERROR(DerGetElement(elements, index, digits));
  if (digits.size() > max_size) return kDerMalformed;
  for (; digits.size() > sizeof(out); digits = digits.subspan(1)) {
    if (digits[0] != 0) return kDerMalformed;
  }
  const bool negative = !digits.empty() && static_cast<std::int8_t>(digits[0]) < 0;
  out = AppendBigEndian(negative ? ~0U : 0U, digits);
  return kOk;
}

std::uint32_t TakeSubidentifier(ByteView& content) {
  std::uint32_t value = 0;
  for (bool more = true; more && !content.empty(); content = content.subspan(1)) {
    value = value << kOidGroupBits | (content[0] & ~kOidMoreGroups);
    more = (content[0] & kOidMoreGroups) != 0;
  }
  return value;
}

Str DerReadOid(ByteView content) {
  if (content.empty()) return "0";
  const std::uint32_t first_two = TakeSubidentifier(content);
  const std::uint32_t root = std::min(first_two / kOidArcsPerRoot, kOidLastRoot);
  Str text = StrCat(root, '.', first_two - root * kOidArcsPerRoot);
  for (std::size_t arcs = 2; arcs < kMaxArcs && !content.empty(); ++arcs) {
    StrAppend(text, '.', TakeSubidentifier(content));
  }
  return text;
}

}  // namespace

std::size_t DerElementSize(ByteView der) {
  ByteView rest = der;
  const std::optional<std::size_t> length = DerReadHeader(rest);
  return length ? der.size() - rest.size() + *length : 0;
}

int DerReadElement(ByteView& der, DerElement& out) {
  ByteView rest = der;
  const std::optional<std::size_t> length = DerReadHeader(rest);
  if (!length || DerTagNumber(der[0]) == kHighTagNumber) return kDerMalformed;
  const DerElement element = {der[0], rest.first(*length)};
  der = rest.subspan(*length);
  out = element;
  return kOk;
}

int DerReadContent(ByteView der, ByteView& out) {
  DerElement element;
  RETURN_IF_ERROR(DerReadElement(der, element));
  out = element.content;
  return kOk;
}

int DerUnwrap(ByteView& der) {
  std::uint8_t tag = 0;
  return DerUnwrap(der, tag);
}

int DerUnwrap(ByteView& der, std::uint8_t& tag) {
  ByteView rest = der;
  DerElement element;
  RETURN_IF_ERROR(DerReadElement(rest, element));
  tag = element.tag;
  der = der.last(element.content.size() + rest.size());
  return kOk;
}

int DerGetElement(ByteView elements, std::size_t index, DerElement& out) {
  for (; index > 0; --index) {
    const std::size_t size = DerElementSize(elements);
    if (size == 0) return kDerMalformed;
    elements = elements.subspan(size);
  }
  if (DerElementSize(elements) == 0) return kDerNoSuchElement;
  return DerReadElement(elements, out);
}

int DerGetElement(ByteView elements, std::size_t index, ByteView& out) {
  DerElement element;
  RETURN_IF_ERROR(DerGetElement(elements, index, element));
  out = element.content;
  return kOk;
}

int DerGetElements(ByteView elements, std::size_t first, std::initializer_list<Str*> out) {
  for (Str* const copy : out) {
    ByteView content;
    RETURN_IF_ERROR(DerGetElement(elements, first++, content));
    copy->AssignBytes(content);
  }
  return kOk;
}

int DerGetElementUint32(ByteView elements, std::size_t index, std::uint32_t& out) {
  return ReadInteger(elements, index, std::numeric_limits<std::size_t>::max(), out);
}

int DerGetElementInt32(ByteView elements, std::size_t index, std::int32_t& out) {
  std::uint32_t bits = 0;
  RETURN_IF_ERROR(ReadInteger(elements, index, sizeof(bits) + 1, bits));
  out = static_cast<std::int32_t>(bits);
  return kOk;
}

int DerGetElementOidText(ByteView elements, std::size_t index, Str& out) {
  while (elements.text().starts_with('.')) elements = elements.subspan(1);
  ByteView content;
  RETURN_IF_ERROR(DerGetElement(elements, index, content));
  out = DerReadOid(content);
  return kOk;
}

int DerGetElementIpv4Text(ByteView elements, std::size_t index, Str& out) {
  ByteView address;
  RETURN_IF_ERROR(DerGetElement(elements, index, address));
  if (address.size() < kIpv4Bytes) return kDerMalformed;
  out = StrCat(address[0], '.', address[1], '.', address[2], '.', address[3]);
  return kOk;
}

}  // namespace corvane
