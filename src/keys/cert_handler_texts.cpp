// The selected certificate and key as text.

#include "core/base64.h"
#include "core/wide_text.h"
#include "keys/cert_handler.h"
#include "keys/certificate_text.h"
#include "keys/formats/pem.h"
#include "keys/formats/xml_key.h"

namespace corvane {
namespace {

constexpr std::string_view kOidSubjectAltName = "2.5.29.17";

std::string_view PublicKeyLabel(KeyAlgorithm algorithm) {
  switch (algorithm) {
    case KeyAlgorithm::kRsa:
      return "RSA PUBLIC KEY";
    case KeyAlgorithm::kDsa:
      return "DSA PUBLIC KEY";
    case KeyAlgorithm::kEc:
      return "EC PUBLIC KEY";
    case KeyAlgorithm::kUnknown:
      break;
  }
  return {};
}

}  // namespace

const Str& CertHandler::Subject() {
  if (certificate_) subject_text_ = certificate_.Subject();
  return subject_text_;
}

const Str& CertHandler::Issuer() {
  if (certificate_) issuer_text_ = certificate_.Issuer();
  return issuer_text_;
}

const Str& CertHandler::GetEncoded() {
  const bool as_xml = settings_.key_format == CertSettings::kKeyFormatXml;
  encoded_text_ = as_xml ? EncodedXml(KeyScope::kPrivate) : CertificatePem();
  return encoded_text_;
}

Str CertHandler::CertificatePem() const {
  return certificate_ ? CertificateToPem(certificate_) : Str();
}

Str CertHandler::EncodedBase64() const {
  return certificate_ ? Base64Encode(certificate_.Encoded(), Base64Lines::kWrapped) : Str();
}

Str CertHandler::PublicKeyPem() const {
  PublicKeyInfo info;
  if (store_.own_ec_key) {
    if (EcPublicKeyInfo(*store_.own_ec_key, info) != kOk) return {};
  } else if (certificate_) {
    info = CertificateKeyInfo();
  }
  const std::string_view label = PublicKeyLabel(KeyAlgorithmOfOid(info.oid));
  Str der;
  if (label.empty() || WritePublicKeyInfo(info, der) != kOk) return {};
  return PemEncodeBlock(label, der);
}

Str CertHandler::PublicKeyXml() { return KeyXml(KeyScope::kPublic); }

Str CertHandler::PrivateKeyXml() {
  return CertHasPrivateKey() ? KeyXml(KeyScope::kPrivate) : Str();
}

Str CertHandler::EncodedXml(KeyScope scope) {
  if (!certificate_) return {};
  if (is_carrier()) return KeyXml(scope);
  return StrCat("<X509Data><X509Certificate>", EncodedBase64(), "</X509Certificate></X509Data>");
}

Str CertHandler::SubjectAltName() const {
  if (!certificate_) return {};
  return GeneralNamesText(certificate_.FindExtension(kOidSubjectAltName).value_or(ByteView()));
}

Str CertHandler::FriendlyName() const {
  Str name;
  if (certificate_) IgnoreError(StrFromWide(name, certificate_.FriendlyName(), code_page()));
  return name;
}

Str CertHandler::KeyXml(KeyScope scope) {
  const KeyAlgorithm algorithm = KeyAlgorithmType();
  Str xml;
  if (RsaKeyParts key; algorithm == KeyAlgorithm::kRsa && GetRsaKey(key, scope) == kOk) {
    WriteRsaKeyValueXml(key, scope, xml);
  }
  if (DsaKeyParts key; algorithm == KeyAlgorithm::kDsa && GetDsaKey(key, scope) == kOk) {
    WriteDsaKeyValueXml(key, scope, xml);
  }
  return xml;
}

}  // namespace corvane
