// The selected key as numbers and blobs.

#include <optional>

#include "crypto/big_int.h"
#include "keys/cert_handler.h"
#include "keys/formats/capi_blob.h"
#include "keys/formats/der_reader.h"
#include "keys/formats/named_curve.h"
#include "keys/formats/oid.h"
#include "keys/formats/ssh_public_key.h"

namespace corvane {
namespace {

bool ExportBlob(const platform::CryptoKey& key, platform::PrivateBlobVersion version, Str& blob) {
  blob.Resize(key.ExportPrivateBlob(version, {}).value_or(0));
  if (!blob.empty()) blob.Resize(key.ExportPrivateBlob(version, blob.mutable_bytes()).value_or(0));
  return !blob.empty();
}

}  // namespace

KeyAlgorithm CertHandler::KeyAlgorithmType() const { return KeyAlgorithmOfOid(KeyOid()); }

std::string_view CertHandler::KeyAlgorithmName() const { return OidShortName(KeyOid()); }

std::size_t CertHandler::PublicKeyBits() const {
  if (!certificate_) return 0;
  const PublicKeyInfo info = CertificateKeyInfo();
  const KeyAlgorithm algorithm = KeyAlgorithmOfOid(info.oid);
  if (RsaKeyParts key; algorithm == KeyAlgorithm::kRsa && ReadRsaPublicKey(info, key) == kOk) {
    return BigInt::FromBytes(key.modulus).BitLength();
  }
  if (DsaKeyParts key; algorithm == KeyAlgorithm::kDsa && ReadDsaPublicKey(info, key) == kOk) {
    return BigInt::FromBytes(key.p).BitLength();
  }
  if (algorithm == KeyAlgorithm::kEc) {
    // The width of a point's coordinates would round P-521 up to whole bytes.
    Str curve_oid;
    if (DerGetElementOidText(info.parameters, 0, curve_oid) != kOk) return 0;
    const NamedCurve* const curve = FindCurveByOid(curve_oid);
    return curve != nullptr ? EcCurveBits(curve->id) : 0;
  }
  return info.public_key.size() * 8;
}

int CertHandler::GetRsaKey(RsaKeyParts& parts, KeyScope scope) {
  RETURN_IF_ERROR(RequireCertificate(KeyAlgorithm::kRsa));
  parts.Clear();
  if (scope == KeyScope::kPrivate && CertHasPrivateKey()) {
    Str blob;
    RETURN_IF_ERROR(ExportPrivateKeyBlob(blob));
    RETURN_IF_ERROR(ReadCapiRsaPrivateBlob(blob, parts));
  }
  return ReadRsaPublicKey(CertificateKeyInfo(), parts);
}

int CertHandler::GetDsaKey(DsaKeyParts& parts, KeyScope scope) {
  if (store_.own_dsa_key) {
    parts = *store_.own_dsa_key;
    if (scope == KeyScope::kPublic) parts.x.Clear();
    return kOk;
  }
  RETURN_IF_ERROR(RequireCertificate(KeyAlgorithm::kDsa));
  parts.Clear();
  if (scope == KeyScope::kPrivate && CertHasPrivateKey()) {
    Str blob;
    RETURN_IF_ERROR(ExportPrivateKeyBlob(blob));
    RETURN_IF_ERROR(ReadCapiDssPrivateBlob(blob, parts));
  }
  return ReadDsaPublicKey(CertificateKeyInfo(), parts);
}

int CertHandler::GetEcKey(EcKeyParts& parts, KeyScope scope) {
  if (store_.own_ec_key) {
    parts = *store_.own_ec_key;
    if (scope == KeyScope::kPublic) parts.d.Clear();
    return kOk;
  }
  RETURN_IF_ERROR(RequireCertificate(KeyAlgorithm::kEc));
  parts.Clear();
  return Fail(kNotAvailable, "This feature is not available on this platform.");
}

int CertHandler::ExportPrivateKeyBlob(Str& blob) {
  using platform::PrivateBlobVersion;

  blob.Clear();
  if (!certificate_) return kOk;
  const std::optional<platform::CertificatePrivateKey> place = certificate_.AcquirePrivateKey();
  if (!place) return Fail(kKeyExportFailed, "Cannot acquire certificate private key.");
  const platform::CryptoKey key = place->provider.GetKeyPair(place->spec);
  if (!key) return Fail(kKeyExportFailed, "Cannot get user key.");
  if (ExportBlob(key, PrivateBlobVersion::kVersion3, blob)) return kOk;
  if (ExportBlob(key, PrivateBlobVersion::kVersion2, blob)) return kOk;
  return Fail(kKeyExportFailed, "Cannot export user key.");
}

int CertHandler::WriteSshPublicKeyBlob(WireBuffer& out) {
  const auto undecodable = [&](int reason) {
    return Fail(kKeyImportFailed, "Could not calculate size required to decode object",
                LastErrorParen(reason));
  };
  ClearError();
  switch (KeyAlgorithmType()) {
    case KeyAlgorithm::kRsa: {
      RsaKeyParts key;
      if (const int code = GetRsaKey(key, KeyScope::kPublic)) return undecodable(code);
      WriteSshRsaBlob(key, out);
      return kOk;
    }
    case KeyAlgorithm::kDsa: {
      DsaKeyParts key;
      if (const int code = GetDsaKey(key, KeyScope::kPublic)) return undecodable(code);
      WriteSshDssBlob(key, out);
      return kOk;
    }
    case KeyAlgorithm::kEc: {
      EcKeyParts key;
      RETURN_IF_ERROR(GetEcKey(key, KeyScope::kPublic));
      return WriteSshEcdsaBlob(key, out);
    }
    case KeyAlgorithm::kUnknown:
      break;
  }
  return kUnexpectedKeyType;
}

int CertHandler::RequireCertificate(KeyAlgorithm algorithm) {
  ClearError();
  if (certificate_) return KeyAlgorithmType() == algorithm ? kOk : kWrongKeyAlgorithm;
  return Fail(kNoCertificateSelected,
              "No certificate selected.  Please select a certificate first.");
}

std::string_view CertHandler::KeyOid() const {
  if (store_.own_dsa_key) return kOidDsa;
  if (store_.own_ec_key) return kOidEcPublicKey;
  return certificate_ ? certificate_.PublicKey().algorithm : "";
}

PublicKeyInfo CertHandler::CertificateKeyInfo() const {
  const platform::CertificatePublicKey key = certificate_.PublicKey();
  return {Str(key.algorithm), Str(ByteView(key.parameters).text()), Str(ByteView(key.key).text())};
}

}  // namespace corvane
