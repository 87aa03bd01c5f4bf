#include "keys/formats/private_key_der.h"

#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "crypto/big_int.h"
#include "crypto/key_parts.h"
#include "keys/formats/capi_blob.h"
#include "keys/formats/der_reader.h"
#include "keys/formats/ec_key_blob.h"
#include "keys/formats/key_blob.h"
#include "keys/formats/named_curve.h"

namespace corvane {
namespace {

// Twice the longest that FIPS 186 has.
constexpr std::size_t kMaxDsaSecretBytes = 64;

// What every form of a private key begins with: a version, and then a member that tells a
// PrivateKeyInfo, where it is the AlgorithmIdentifier, from the key itself, where it is a number.
struct OuterSequence {
  ByteView members;
  DerElement second;

  bool IsPrivateKeyInfo() const { return (second.tag & DerTagNumber(kDerSequence)) != 0; }
};

int ReadOuterSequence(ByteView der, OuterSequence& out) {
  RETURN_IF_ERROR(DerReadContent(der, out.members));
  return DerGetElement(out.members, 1, out.second);
}

int ComputeDsaPublicValue(DsaKeyParts& key) {
  if (key.p.size() > kMaxModulusBytes + 1 || key.g.size() > kMaxModulusBytes + 1 ||
      key.x.size() > kMaxDsaSecretBytes) {
    return kKeyImportFailed;
  }
  BigInt y;
  RETURN_IF_ERROR(BigIntModExp(BigInt::FromBytes(key.g), BigInt::FromBytes(key.x),
                               BigInt::FromBytes(key.p), y));
  key.y = y.ToMagnitudeBytes();
  return kOk;
}

int ReadDsaPrivateKeyInfo(const OuterSequence& info, DsaKeyParts& key) {
  ByteView parameters;
  ByteView private_key;
  RETURN_IF_ERROR(DerGetElement(info.second.content, 1, parameters));
  RETURN_IF_ERROR(DerGetElements(parameters, 0, {&key.p, &key.q, &key.g}));
  RETURN_IF_ERROR(DerGetElement(info.members, 2, private_key));
  RETURN_IF_ERROR(DerGetElements(private_key, 0, {&key.x}));
  return ComputeDsaPublicValue(key);
}

// The members of an ECPrivateKey, and the curve that the PrivateKeyInfo around it names, if any.
int FindEcPrivateKey(ByteView der, ByteView& members, Str& curve_oid) {
  OuterSequence outer;
  RETURN_IF_ERROR(ReadOuterSequence(der, outer));
  members = outer.members;
  if (!outer.IsPrivateKeyInfo()) return kOk;

  // The key may still name its curve itself.
  IgnoreError(DerGetElementOidText(outer.second.content, 1, curve_oid));
  ByteView private_key;
  RETURN_IF_ERROR(DerGetElement(outer.members, 2, private_key));
  return DerReadContent(private_key, members);
}

// Steps over the member at `index` if it is there and has the tag [number].
bool TakeOptional(ByteView members, std::size_t& index, std::uint8_t number, ByteView& content) {
  DerElement element;
  if (DerGetElement(members, index, element) != kOk) return false;
  if (element.tag != DerContextTag(number)) return false;
  content = element.content;
  ++index;
  return true;
}

}  // namespace

int RsaPrivateKeyDerToBlob(ByteView der, Str& blob) {
  ByteView members;
  Str version;
  RsaKeyParts key;
  RETURN_IF_ERROR(DerReadContent(der, members));
  RETURN_IF_ERROR(DerGetElements(members, 0,
                                 {&version, &key.modulus, &key.exponent, &key.d, &key.p, &key.q,
                                  &key.dp, &key.dq, &key.inverse_q}));
  return WriteCapiRsaPrivateBlob(key, blob);
}

int DsaPrivateKeyDerToBlob(ByteView der, Str& blob) {
  OuterSequence outer;
  DsaKeyParts key;
  RETURN_IF_ERROR(ReadOuterSequence(der, outer));
  RETURN_IF_ERROR(outer.IsPrivateKeyInfo()
                      ? ReadDsaPrivateKeyInfo(outer, key)
                      : DerGetElements(outer.members, 1, {&key.p, &key.q, &key.g, &key.y, &key.x}));
  return WriteCapiDssPrivateBlob(key, blob);
}

int EcPrivateKeyDerToBlob(ByteView der, Str& blob, ErrorText& error) {
  ByteView members;
  Str curve_oid;
  EcKeyParts key;
  RETURN_IF_ERROR(FindEcPrivateKey(der, members, curve_oid));
  RETURN_IF_ERROR(DerGetElements(members, 1, {&key.d}));

  std::size_t index = 2;
  if (ByteView parameters; TakeOptional(members, index, 0, parameters)) {
    RETURN_IF_ERROR(DerGetElementOidText(parameters, 0, curve_oid));
  }
  RETURN_IF_ERROR(SetEcCurve(FindCurveByOid(curve_oid), key, error));

  if (ByteView public_key; TakeOptional(members, index, 1, public_key)) {
    ByteView point;
    RETURN_IF_ERROR(DerGetElement(public_key, 0, point));
    RETURN_IF_ERROR(ReadEcPoint(point, key, error));
  }
  return WriteEcKeyBlob(key, blob);
}

}  // namespace corvane
