/*
 * Converts between key numbers and the SubjectPublicKeyInfo of certificates. PublicKeyInfo stands
 * in the middle: ReadPublicKeyInfo and WritePublicKeyInfo deal with the outer structure, and the
 * functions for each algorithm fill or read its parameters and public key. EC keys are read
 * straight into a key blob.
 */
#include "keys/formats/public_key_info.h"

#include <initializer_list>
#include <string_view>

#include "core/errors.h"
#include "keys/formats/der_reader.h"
#include "keys/formats/der_writer.h"
#include "keys/formats/ec_key_blob.h"
#include "keys/formats/named_curve.h"
#include "keys/formats/oid.h"

namespace corvane {
namespace {

// Appends to `der`, so callers that want the sequence alone must start with an empty string, which
// Begin sees to.
int WriteIntegerSequence(std::initializer_list<ByteView> numbers, Str& der) {
  Str members;
  for (const ByteView number : numbers) {
    RETURN_IF_ERROR(DerAppendElement(members, number, kDerInteger));
  }
  return DerAppendElement(der, members, kDerSequence);
}

int ReadIntegerSequence(ByteView der, std::initializer_list<Str*> numbers) {
  ByteView members;
  RETURN_IF_ERROR(DerReadContent(der, members));
  return DerGetElements(members, 0, numbers);
}

// Clears what an earlier key left behind. The builders append to the fields, so old bytes would
// end up in front of the new ones.
void Begin(std::string_view oid, PublicKeyInfo& info) {
  info = {};
  info.oid = oid;
}

}  // namespace

int ReadPublicKeyInfo(ByteView der, PublicKeyInfo& out) {
  ByteView members;
  ByteView identifier;
  RETURN_IF_ERROR(DerReadContent(der, members));
  RETURN_IF_ERROR(DerReadContent(members, identifier));
  RETURN_IF_ERROR(DerGetElementOidText(identifier, 0, out.oid));
  // Everything after the OID is kept undecoded. For RSA an identifier of 13 bytes, with an OID of
  // 11, leaves the 2 bytes of a NULL.
  out.parameters.AssignBytes(identifier.subspan(DerElementSize(identifier)));
  RETURN_IF_ERROR(DerGetElements(members, 1, {&out.public_key}));
  // The first byte of a BIT STRING's content counts its unused bits and is not part of the key.
  out.public_key.RemovePrefix(1);
  return kOk;
}

int WritePublicKeyInfo(const PublicKeyInfo& info, Str& der) {
  Str members;
  RETURN_IF_ERROR(DerAppendOid(members, info.oid));
  members.Append(info.parameters);
  // Wrapping comes before the BIT STRING is added, so that the key stands beside the
  // AlgorithmIdentifier and not inside it.
  RETURN_IF_ERROR(DerWrap(members));
  RETURN_IF_ERROR(DerAppendBitString(members, info.public_key));
  // This goes into certificates, whose readers may insist on the shortest form of a length.
  der.Clear();
  return DerAppendElement(der, members, kDerSequence);
}

int RsaPublicKeyInfo(const RsaKeyParts& key, PublicKeyInfo& out) {
  Begin(kOidRsa, out);
  DerAppendNull(out.parameters);
  return WriteIntegerSequence({key.modulus, key.exponent}, out.public_key);
}

// The domain parameters go into the identifier, which leaves y as a lone INTEGER, where RSA has a
// sequence of two.
int DsaPublicKeyInfo(const DsaKeyParts& key, PublicKeyInfo& out) {
  Begin(kOidDsa, out);
  RETURN_IF_ERROR(WriteIntegerSequence({key.p, key.q, key.g}, out.parameters));
  return DerAppendElement(out.public_key, key.y, kDerInteger);
}

int EcPublicKeyInfo(const EcKeyParts& key, PublicKeyInfo& out) {
  const NamedCurve* const curve = FindCurve(key.curve);
  // Checked before Begin, so a key without a curve leaves `out` untouched.
  if (curve == nullptr) return kInvalidKey;
  Begin(kOidEcPublicKey, out);
  // The point goes in as raw bytes, with no DER element around it.
  out.public_key = EncodeEcPoint(key);
  return DerAppendOid(out.parameters, curve->oid);
}

int ReadRsaPublicKey(const PublicKeyInfo& info, RsaKeyParts& out) {
  return ReadIntegerSequence(info.public_key, {&out.modulus, &out.exponent});
}

int ReadDsaPublicKey(const PublicKeyInfo& info, DsaKeyParts& out) {
  RETURN_IF_ERROR(ReadIntegerSequence(info.parameters, {&out.p, &out.q, &out.g}));
  return DerGetElements(info.public_key, 0, {&out.y});
}

int EcPublicKeyDerToBlob(ByteView der, Str& blob, ErrorText& error) {
  PublicKeyInfo info;
  Str curve_oid;
  RETURN_IF_ERROR(ReadPublicKeyInfo(der, info));
  if (!info.parameters.empty()) {
    RETURN_IF_ERROR(DerGetElementOidText(info.parameters, 0, curve_oid));
  }

  EcKeyParts key;
  // The curve is set first, so that ReadEcPoint gets a key that has one.
  RETURN_IF_ERROR(SetEcCurve(FindCurveByOid(curve_oid), key, error));
  if (!info.public_key.empty()) RETURN_IF_ERROR(ReadEcPoint(info.public_key, key, error));
  return WriteEcKeyBlob(key, blob);
}

}  // namespace corvane
