/*
 * Reads and writes the SSH2 private key record, and turns its body of numbers into CryptoAPI
 * blobs. ReadSsh2PrivateKey opens and decrypts the record, and the type's prefix then picks the
 * converter. The converters also take bodies that Ssh2KeyBody made from key parts, so other
 * formats can use them. Reading and writing rely on the same order of numbers, which must be
 * changed in both places or not at all.
 */
#include "keys/formats/ssh2_key_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "core/errors.h"
#include "crypto/big_int.h"
#include "keys/formats/capi_blob.h"
#include "keys/formats/pbe.h"

namespace corvane {
namespace {

constexpr std::uint32_t kMagic = 0x3F6FF9EB;
// Reading compares only these prefixes and ignores the rest of a type's name. Writing uses the
// prefix as the whole name.
constexpr std::string_view kRsaTypePrefix = "if-modn{sign{rsa";
constexpr std::string_view kDsaTypePrefix = "dl-modp{sign{dsa";
constexpr std::string_view kNoCipher = "none";
constexpr std::array<std::uint8_t, 8> kZeroIv = {};

// A body begins with words that are of no use here: its length, and for DSA a zero.
constexpr std::size_t kRsaPreambleSize = 4;
constexpr std::size_t kDsaPreambleSize = 8;

// Reads the numbers in the order given and stops after the last, so a cipher's padding behind them
// does no harm. Each length is in bits: 65537 is announced as 17 and takes 3 bytes. Leading zeros
// go, so that sizes can be compared with limits that count no sign byte.
int ReadBody(ByteView body, std::size_t preamble_size, std::initializer_list<Str*> numbers) {
  WireReader reader(body);
  RETURN_IF_ERROR(WireBufSkip(reader, preamble_size));
  for (Str* const number : numbers) {
    ByteView bytes;
    RETURN_IF_ERROR(WireBufReadBitString(reader, bytes));
    number->AssignBytes(WithoutLeadingZeros(bytes));
  }
  return kOk;
}

// The preamble only gets its size here and no length is filled in, which is enough for ReadBody,
// as it skips those bytes unseen.
WireBuffer WriteBody(std::size_t preamble_size, std::initializer_list<ByteView> numbers) {
  WireBuffer body;
  body.Resize(preamble_size);
  for (const ByteView number : numbers) WireBufWriteBitString(body, WithoutLeadingZeros(number));
  return body;
}

int Reduce(const BigInt& value, const BigInt& modulus, Str& out) {
  BigInt remainder;
  RETURN_IF_ERROR(BigIntMod(value, modulus, remainder));
  out = remainder.ToMagnitudeBytes();
  return kOk;
}

// Adds what a blob has and a body lacks: DP and DQ, and D for an XML key that came without.
int CompleteRsaKey(RsaKeyParts& key) {
  // Bounds the numbers before any arithmetic, whose cost grows with their size.
  for (const Str* number : {&key.exponent, &key.d, &key.inverse_q, &key.p, &key.q}) {
    if (number->size() > kMaxModulusBytes) return kKeyImportFailed;
  }
  const BigInt p = BigInt::FromBytes(key.p);
  const BigInt q = BigInt::FromBytes(key.q);
  BigInt d = BigInt::FromBytes(key.d);
  if (d.IsZero()) {
    // For p = 11, q = 5 and an exponent of 3, the product is 40 and D is 27, since 3 * 27 = 81 = 2
    // * 40 + 1.
    RETURN_IF_ERROR(BigIntModInverse(BigInt::FromBytes(key.exponent), (p - 1) * (q - 1), d));
    key.d = d.ToMagnitudeBytes();
  }
  // With those numbers DP is 27 mod 10 = 7 and DQ is 27 mod 4 = 3.
  RETURN_IF_ERROR(Reduce(d, p - 1, key.dp));
  RETURN_IF_ERROR(Reduce(d, q - 1, key.dq));
  // A coefficient already below p stays the same. A larger one is brought down to the size of p.
  return Reduce(BigInt::FromBytes(key.inverse_q), p, key.inverse_q);
}

// Gives the key's type and its body in clear.
int OpenRecord(ByteView record, std::string_view password, std::string_view& type, Str& body) {
  WireReader reader(record);
  std::uint32_t magic = 0;
  std::uint32_t total_length = 0;
  RETURN_IF_ERROR(WireBufReadUint32(reader, magic));
  RETURN_IF_ERROR(WireBufReadUint32(reader, total_length));
  // The length is only tested for zero and not compared with the record's size.
  if (magic != kMagic || total_length == 0) return kWrongKeyFileKind;

  std::string_view cipher_name;
  ByteView key_data;
  RETURN_IF_ERROR(WireBufReadString(reader, type));
  RETURN_IF_ERROR(WireBufReadString(reader, cipher_name));
  RETURN_IF_ERROR(WireBufReadString(reader, key_data));
  // The body needs bytes of its own, since decryption changes them in place. `type` remains a view
  // into the record.
  body.AssignBytes(key_data);
  if (cipher_name == kNoCipher) return kOk;

  PbeContext context;
  context.password = password;
  context.variant = PbeVariant::kSsh2;
  return DecryptKeyBody(cipher_name, context, kZeroIv, body);
}

}  // namespace

int ReadSsh2PrivateKey(ByteView record, std::string_view password, KeyBlob& out, ErrorText& error) {
  std::string_view type;
  Str body;
  // A record that does not open and a type that is neither RSA nor DSA both end in the text below.
  // The converters' codes are returned as they are.
  if (OpenRecord(record, password, type, body) == kOk) {
    if (type.starts_with(kRsaTypePrefix)) {
      out.algorithm = KeyAlgorithm::kRsa;
      return RsaPartsToPrivateBlob(body, out.bytes);
    }
    if (type.starts_with(kDsaTypePrefix)) {
      out.algorithm = KeyAlgorithm::kDsa;
      return DsaPartsToPrivateBlob(body, out.bytes);
    }
  }
  return error.Fail(kDecodingFailed, "Could not read SSH2 encrypted key");
}

// The format's coefficient is the inverse of its first prime, which is therefore PKCS #1's q.
int RsaPartsToPrivateBlob(ByteView body, Str& blob) {
  RsaKeyParts key;
  RETURN_IF_ERROR(ReadBody(body, kRsaPreambleSize,
                           {&key.exponent, &key.d, &key.modulus, &key.inverse_q, &key.q, &key.p}));
  RETURN_IF_ERROR(CompleteRsaKey(key));
  return WriteCapiRsaPrivateBlob(key, blob);
}

int DsaPartsToPrivateBlob(ByteView body, Str& blob) {
  DsaKeyParts key;
  // G comes before Q here, unlike in DER and in SSH's public blobs.
  RETURN_IF_ERROR(ReadBody(body, kDsaPreambleSize, {&key.p, &key.g, &key.q, &key.y, &key.x}));
  return WriteCapiDssPrivateBlob(key, blob);
}

WireBuffer Ssh2KeyBody(const RsaKeyParts& key) {
  return WriteBody(kRsaPreambleSize,
                   {key.exponent, key.d, key.modulus, key.inverse_q, key.q, key.p});
}

WireBuffer Ssh2KeyBody(const DsaKeyParts& key) {
  return WriteBody(kDsaPreambleSize, {key.p, key.g, key.q, key.y, key.x});
}

// The second word is the body's size. OpenRecord refuses a zero there, so the record of an empty
// body could not be read back.
WireBuffer Ssh2KeyRecord(KeyAlgorithm algorithm, ByteView body) {
  WireBuffer record;
  WireBufWriteUint32(record, kMagic);
  WireBufWriteUint32(record, static_cast<std::uint32_t>(body.size()));
  WireBufWriteString(record, algorithm == KeyAlgorithm::kRsa ? kRsaTypePrefix : kDsaTypePrefix);
  WireBufWriteString(record, kNoCipher);
  WireBufWriteString(record, body);
  return record;
}

}  // namespace corvane
