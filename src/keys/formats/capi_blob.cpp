#include "keys/formats/capi_blob.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/byte_buf.h"
#include "core/errors.h"
#include "core/wire_buffer.h"
#include "keys/formats/key_blob.h"

namespace corvane {
namespace {

constexpr std::uint8_t kPublicKeyBlob = 6;
constexpr std::uint8_t kPrivateKeyBlob = 7;
constexpr std::uint32_t kCalgRsaKeyx = 0xA400;
constexpr std::uint32_t kCalgDssSign = 0x2200;

constexpr std::size_t kDword = 4;
constexpr std::size_t kBlobHeaderSize = 8;
constexpr std::size_t kDssSeedSize = 20;
constexpr std::uint32_t kNoSeedCounter = 0xFFFFFFFF;

// A BLOBHEADER, and the magic that follows it.
struct BlobKind {
  std::uint8_t type;
  std::uint8_t version;
  std::uint32_t algorithm;
  std::string_view magic;
};

constexpr BlobKind kRsaPublic = {kPublicKeyBlob, 2, kCalgRsaKeyx, "RSA1"};
constexpr BlobKind kRsaPrivate = {kPrivateKeyBlob, 2, kCalgRsaKeyx, "RSA2"};
constexpr BlobKind kDssPublic = {kPublicKeyBlob, 3, kCalgDssSign, "DSS3"};
constexpr BlobKind kDssPrivate = {kPrivateKeyBlob, 3, kCalgDssSign, "DSS4"};

std::size_t SizeOf(ByteView number) { return WithoutLeadingZeros(number).size(); }

// The width of an RSA key's primes, and of what is reduced by them.
std::size_t HalfOf(std::size_t modulus_size) { return (modulus_size + 1) / 2; }

ByteBuf BeginBlob(const BlobKind& kind) {
  ByteBuf blob;
  blob.AppendByte(kind.type);
  blob.AppendByte(kind.version);
  WriteInt(blob, 0, sizeof(std::uint16_t));
  WriteInt(blob, kind.algorithm, kDword);
  blob.Append(kind.magic);
  return blob;
}

void WriteBitLength(ByteBuf& blob, ByteView number) { WriteInt(blob, 8 * SizeOf(number), kDword); }

int WriteNumbers(ByteBuf& blob, std::size_t width, std::initializer_list<ByteView> numbers) {
  for (const ByteView number : numbers) {
    if (SizeOf(number) > width) return kKeyImportFailed;
    blob.Append(ReversedBytes(BigEndianToWidth(number, width)));
  }
  return kOk;
}

int WriteRsaPublicParts(const RsaKeyParts& key, ByteBuf& blob) {
  if (SizeOf(key.modulus) > kMaxModulusBytes) return kKeyImportFailed;
  WriteBitLength(blob, key.modulus);
  RETURN_IF_ERROR(WriteNumbers(blob, kDword, {key.exponent}));
  return WriteNumbers(blob, SizeOf(key.modulus), {key.modulus});
}

void WriteDssBitLengths(const DsaKeyParts& key, ByteBuf& blob) {
  WriteBitLength(blob, key.p);
  WriteBitLength(blob, key.q);
  WriteInt(blob, 0, kDword);  // No J.
}

int WriteDssPublicParts(const DsaKeyParts& key, ByteBuf& blob) {
  WriteInt(blob, kNoSeedCounter, kDword);
  blob.Append(kDssSeedSize, '\0');
  RETURN_IF_ERROR(WriteNumbers(blob, SizeOf(key.p), {key.p}));
  RETURN_IF_ERROR(WriteNumbers(blob, SizeOf(key.q), {key.q}));
  return WriteNumbers(blob, SizeOf(key.p), {key.g, key.y});
}

int ReadHeader(WireReader& reader, const BlobKind& kind) {
  ByteView header;
  if (reader.Take(kBlobHeaderSize + kind.magic.size(), header) != kOk) return kInvalidKey;
  return header.text().ends_with(kind.magic) ? kOk : kInvalidKey;
}

// Reads a length in bits, and gives it in bytes.
int ReadSize(WireReader& reader, std::size_t& size) {
  ByteView field;
  RETURN_IF_ERROR(reader.Take(kDword, field));
  size = (std::size_t{LoadLittleEndian<std::uint32_t>(field.data())} + 7) / 8;
  return kOk;
}

int ReadNumbers(WireReader& reader, std::size_t width, std::initializer_list<Str*> numbers) {
  for (Str* const number : numbers) {
    ByteView field;
    RETURN_IF_ERROR(reader.Take(width, field));
    *number = ReversedBytes(field);
  }
  return kOk;
}

}  // namespace

int WriteCapiRsaPublicBlob(const RsaKeyParts& key, Str& out) {
  out = BeginBlob(kRsaPublic);
  return WriteRsaPublicParts(key, out);
}

int WriteCapiRsaPrivateBlob(const RsaKeyParts& key, Str& out) {
  const std::size_t size = SizeOf(key.modulus);
  out = BeginBlob(kRsaPrivate);
  RETURN_IF_ERROR(WriteRsaPublicParts(key, out));
  RETURN_IF_ERROR(WriteNumbers(out, HalfOf(size), {key.p, key.q, key.dp, key.dq, key.inverse_q}));
  return WriteNumbers(out, size, {key.d});
}

int WriteCapiDssPublicBlob(const DsaKeyParts& key, Str& out) {
  out = BeginBlob(kDssPublic);
  WriteDssBitLengths(key, out);
  return WriteDssPublicParts(key, out);
}

int WriteCapiDssPrivateBlob(const DsaKeyParts& key, Str& out) {
  out = BeginBlob(kDssPrivate);
  WriteDssBitLengths(key, out);
  WriteBitLength(out, key.x);
  RETURN_IF_ERROR(WriteDssPublicParts(key, out));
  return WriteNumbers(out, SizeOf(key.x), {key.x});
}

int ReadCapiRsaPrivateBlob(ByteView blob, RsaKeyParts& out) {
  out.Clear();
  WireReader reader(blob);
  std::size_t size = 0;
  RETURN_IF_ERROR(ReadHeader(reader, kRsaPrivate));
  RETURN_IF_ERROR(ReadSize(reader, size));

  RsaKeyParts key;
  RETURN_IF_ERROR(ReadNumbers(reader, kDword, {&key.exponent}));
  RETURN_IF_ERROR(ReadNumbers(reader, size, {&key.modulus}));
  RETURN_IF_ERROR(
      ReadNumbers(reader, HalfOf(size), {&key.p, &key.q, &key.dp, &key.dq, &key.inverse_q}));
  RETURN_IF_ERROR(ReadNumbers(reader, size, {&key.d}));
  key.exponent.AssignBytes(WithoutLeadingZeros(key.exponent));
  out = std::move(key);
  return kOk;
}

int ReadCapiDssPrivateBlob(ByteView blob, DsaKeyParts& out) {
  out.Clear();
  WireReader reader(blob);
  std::size_t p_size = 0;
  std::size_t q_size = 0;
  std::size_t x_size = 0;
  RETURN_IF_ERROR(ReadHeader(reader, kDssPrivate));
  RETURN_IF_ERROR(ReadSize(reader, p_size));
  RETURN_IF_ERROR(ReadSize(reader, q_size));
  RETURN_IF_ERROR(WireBufSkip(reader, kDword));  // The length of J.
  RETURN_IF_ERROR(ReadSize(reader, x_size));
  RETURN_IF_ERROR(WireBufSkip(reader, sizeof(kNoSeedCounter) + kDssSeedSize));

  DsaKeyParts key;
  RETURN_IF_ERROR(ReadNumbers(reader, p_size, {&key.p}));
  RETURN_IF_ERROR(ReadNumbers(reader, q_size, {&key.q}));
  RETURN_IF_ERROR(ReadNumbers(reader, p_size, {&key.g, &key.y}));
  RETURN_IF_ERROR(ReadNumbers(reader, x_size, {&key.x}));
  out = std::move(key);
  return kOk;
}

}  // namespace corvane
