/*
 * Turns a DSA signature into bytes and back, in the raw or the DER form. The writer puts lengths
 * into one byte without checking them, so a caller has to ask DsaSignatureFits first. The reader
 * tries to split the bytes as DER, and cuts them at the digest size only when that fails.
 */
#include "crypto/dsa_signature.h"

#include <cstdint>

#include "core/byte_buf.h"

namespace corvane {
namespace {

constexpr std::uint8_t kIntegerTag = 0x02;
constexpr std::uint8_t kSequenceTag = 0x30;
constexpr std::size_t kMaxShortLength = 0x7F;

void AppendElement(Str& out, std::uint8_t tag, ByteView content) {
  out.AppendByte(tag);
  out.AppendByte(static_cast<std::uint8_t>(content.size()));
  out.AppendBytes(content);
}

// Reads a tag and a length of one byte each.
std::optional<std::size_t> ReadHeader(ByteReader& reader, std::uint8_t tag) {
  const ByteView header = reader.Take(2);
  // DER lengths above 0x7F take more than one byte, so such a header is refused here.
  if (header.size() < 2 || header[0] != tag || header[1] > kMaxShortLength) return std::nullopt;
  return header[1];
}

std::optional<ByteView> ReadInteger(ByteReader& reader) {
  const std::optional<std::size_t> length = ReadHeader(reader, kIntegerTag);
  if (!length || *length > reader.rest().size()) return std::nullopt;
  return reader.Take(*length);
}

struct DerSignature {
  ByteView r;
  ByteView s;
  // Whether the two INTEGERs fill the SEQUENCE exactly. In 30 06 02 01 05 02 01 07 they take 6
  // bytes, as the header says. Bytes after them do not count.
  bool lengths_agree;
};

std::optional<DerSignature> SplitDer(ByteView bytes) {
  ByteReader reader(bytes);
  const std::optional<std::size_t> length = ReadHeader(reader, kSequenceTag);
  // Only rules out a length that the input cannot hold. A length that is merely wrong is left to
  // lengths_agree.
  if (!length || *length >= bytes.size()) return std::nullopt;
  const std::size_t start = reader.position();
  const std::optional<ByteView> r = ReadInteger(reader);
  const std::optional<ByteView> s = ReadInteger(reader);
  if (!r || !s) return std::nullopt;
  return DerSignature{*r, *s, reader.position() - start == *length};
}

// The content of the DER form's SEQUENCE.
Str DerIntegers(const DsaSignature& signature) {
  Str integers;
  AppendElement(integers, kIntegerTag, signature.r.ToBytes());
  AppendElement(integers, kIntegerTag, signature.s.ToBytes());
  return integers;
}

}  // namespace

bool DsaSignatureFits(const DsaSignature& signature, DsaSignatureForm form) {
  // Each INTEGER adds two header bytes: two of 61 bytes give 2 * (2 + 61) = 126, which fits.
  return form == DsaSignatureForm::kRaw || DerIntegers(signature).size() <= kMaxShortLength;
}

void AppendDsaSignature(Str& out, const DsaSignature& signature, DsaSignatureForm form) {
  if (form == DsaSignatureForm::kRaw) {
    out.Append(signature.r.ToMagnitudeBytes());
    out.Append(signature.s.ToMagnitudeBytes());
    return;
  }
  AppendElement(out, kSequenceTag, DerIntegers(signature));
}

bool DsaSignatureIsDer(ByteView bytes) { return SplitDer(bytes).has_value(); }

std::optional<DsaSignature> ParseDsaSignature(ByteView bytes, std::size_t digest_size) {
  // Applies to both forms, and keeps the split below within the bytes.
  if (bytes.size() < digest_size) return std::nullopt;
  if (const std::optional<DerSignature> der = SplitDer(bytes)) {
    if (!der->lengths_agree) return std::nullopt;
    return DsaSignature{BigInt::FromBytes(der->r), BigInt::FromBytes(der->s)};
  }
  return DsaSignature{BigInt::FromBytes(bytes.first(digest_size)),
                      BigInt::FromBytes(bytes.subspan(digest_size))};
}

}  // namespace corvane
