#include "keys/formats/der_writer.h"

#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "core/errors.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxArcs = 258;

enum class LongLength { kShortest, kTwoBytes };

int DerWriteHeader(Str& out, std::uint8_t tag, std::size_t length, LongLength form) {
  if (length > std::numeric_limits<std::uint16_t>::max()) return kDerCannotEncode;
  out.AppendByte(tag);
  if (length >= kDerLongLength) {
    const bool two_bytes = form == LongLength::kTwoBytes || length >> 8 != 0;
    out.AppendByte(kDerLongLength + (two_bytes ? 2 : 1));
    if (two_bytes) out.AppendByte(static_cast<std::uint8_t>(length >> 8));
  }
  out.AppendByte(static_cast<std::uint8_t>(length));
  return kOk;
}

std::vector<std::uint32_t> ParseArcs(std::string_view text) {
  std::vector<std::uint32_t> arcs = {0};
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      arcs.back() = arcs.back() * 10 + (c - '0');
    } else {
      arcs.push_back(0);
    }
  }
  return arcs;
}

void AppendSubidentifier(Str& out, std::uint64_t value) {
  int shift = 0;
  while (value >> (shift + kOidGroupBits) != 0) shift += kOidGroupBits;
  for (; shift > 0; shift -= kOidGroupBits) {
    out.AppendByte(static_cast<std::uint8_t>(value >> shift | kOidMoreGroups));
  }
  out.AppendByte(static_cast<std::uint8_t>(value & ~kOidMoreGroups));
}

}  // namespace

int DerAppendElement(Str& out, ByteView content, std::uint8_t tag) {
  RETURN_IF_ERROR(DerWriteHeader(out, tag, content.size(), LongLength::kShortest));
  out.AppendBytes(content);
  return kOk;
}

int DerAppendBitString(Str& out, ByteView bytes, std::uint8_t tag) {
  Str content;
  content.AppendByte(0);
  content.AppendBytes(bytes);
  return DerAppendElement(out, content, tag);
}

void DerAppendNull(Str& out, std::uint8_t tag) {
  out.AppendByte(tag);
  out.AppendByte(0);
}

int DerAppendOid(Str& out, std::string_view text, std::uint8_t tag) {
  const std::vector<std::uint32_t> arcs = ParseArcs(text);
  if (arcs.size() > kMaxArcs) return kDerCannotEncode;

  Str content;
  AppendSubidentifier(content,
                      arcs.size() < 2 ? 0 : std::uint64_t{arcs[0]} * kOidArcsPerRoot + arcs[1]);
  for (std::size_t i = 2; i < arcs.size(); ++i) AppendSubidentifier(content, arcs[i]);
  return DerAppendElement(out, content, tag);
}

int DerWrap(Str& der, std::uint8_t tag) {
  Str element;
  RETURN_IF_ERROR(DerWriteHeader(element, tag, der.size(), LongLength::kTwoBytes));
  element.Append(der);
  der = std::move(element);
  return kOk;
}

}  // namespace corvane
