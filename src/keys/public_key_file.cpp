#include "keys/public_key_file.h"

#include "core/errors.h"
#include "keys/formats/der_reader.h"
#include "keys/formats/oid.h"
#include "keys/formats/pem.h"

namespace corvane {
namespace {

// The DER readers take any tag, and would find a modulus and an exponent in any other SEQUENCE.
bool IsRsaPublicKey(ByteView der) {
  ByteView members;
  DerElement modulus;
  DerElement exponent;
  return DerReadContent(der, members) == kOk && DerReadElement(members, modulus) == kOk &&
         DerReadElement(members, exponent) == kOk && members.empty() &&
         modulus.tag == kDerInteger && exponent.tag == kDerInteger;
}

int DecodePublicKeyDer(ByteView der, DecodedPublicKey& out, ErrorText& error) {
  if (IsRsaPublicKey(der)) {
    out.info = {.oid = Str(kOidRsa), .public_key = Str(der.text())};
  } else {
    RETURN_IF_ERROR(ReadPublicKeyInfo(der, out.info));
  }

  out.algorithm = KeyAlgorithmOfOid(out.info.oid);
  DsaKeyParts dsa_key;
  switch (out.algorithm) {
    case KeyAlgorithm::kRsa:
      return IsRsaPublicKey(out.info.public_key) ? kOk : kDerMalformed;
    case KeyAlgorithm::kDsa:
      return ReadDsaPublicKey(out.info, dsa_key);
    case KeyAlgorithm::kEc:
      return EcPublicKeyDerToBlob(der, out.ec_key_blob, error);
    case KeyAlgorithm::kUnknown:
      break;
  }
  return error.Fail(kWrongKeyFileKind, kPemFailureText);
}

}  // namespace

int DecodePublicKeyFile(ByteView data, DecodedPublicKey& out, ErrorText& error) {
  // This finds the labels that begin with "RSA ", "DSA " and "EC " too. The content tells the kind.
  Str der;
  const int code = PemReadBlock("PUBLIC KEY", data, {}, PemLabel::kOptional, der);
  if (code != kOk) return error.Fail(code, kPemFailureText);
  return DecodePublicKeyDer(der, out, error);
}

int DecodeSshPublicKeyFile(ByteView data, DecodedPublicKey& out, ErrorText& error) {
  if (!PemHasLabel(kPemSsh2PublicKey, data)) return DecodeSshPublicKey(data, out, error);
  Str blob;
  const int code = PemReadBlock(kPemSsh2PublicKey, data, {}, PemLabel::kRequired, blob);
  if (code != kOk) return error.Fail(code, kPemFailureText);
  return DecodeSshPublicKey(blob, out, error);
}

}  // namespace corvane
