#include "keys/key_import.h"

#include <initializer_list>
#include <string_view>

#include "core/errors.h"
#include "crypto/big_int.h"
#include "keys/carrier_certificate.h"
#include "keys/certificate_text.h"
#include "keys/formats/capi_blob.h"
#include "keys/formats/ec_key_blob.h"
#include "keys/formats/private_key_file.h"
#include "keys/formats/xml_key.h"
#include "keys/public_key_file.h"

namespace corvane {
namespace {

using platform::Certificate;
using platform::CryptoProvider;
using platform::KeySpec;
using platform::ProviderType;

// Makes the fields of a CryptoAPI blob the contents of positive DER INTEGERs.
void ToDerIntegers(std::initializer_list<Str*> numbers) {
  for (Str* number : numbers) *number = BigInt::FromBytes(*number).ToBytes();
}

int PublicKeyOfBlob(const KeyBlob& blob, PublicKeyInfo& out) {
  if (blob.algorithm == KeyAlgorithm::kDsa) {
    DsaKeyParts key;
    RETURN_IF_ERROR(ReadCapiDssPrivateBlob(blob.bytes, key));
    ToDerIntegers({&key.p, &key.q, &key.g, &key.y});
    return DsaPublicKeyInfo(key, out);
  }
  RsaKeyParts key;
  RETURN_IF_ERROR(ReadCapiRsaPrivateBlob(blob.bytes, key));
  ToDerIntegers({&key.modulus, &key.exponent});
  return RsaPublicKeyInfo(key, out);
}

// Makes the blob the own key.
int ImportKeyBlob(const KeyBlob& blob, OwnDsa own_dsa, OpenedStore& out) {
  if (blob.algorithm == KeyAlgorithm::kEc) {
    return ReadEcKeyBlob(blob.bytes, out.own_ec_key.emplace());
  }
  if (blob.algorithm == KeyAlgorithm::kDsa && own_dsa == OwnDsa::kOn) {
    return ReadCapiDssPrivateBlob(blob.bytes, out.own_dsa_key.emplace());
  }
  return kNotAvailable;
}

// Gives the key to a provider without a container, so that it never reaches the disk and meets no
// other object's key. What CryptoAPI cannot take becomes the own key.
int ImportPrivateKey(const KeyBlob& blob, OwnDsa own_dsa, OpenedStore& out, ErrorText& error) {
  if (blob.algorithm != KeyAlgorithm::kEc) {
    CryptoProvider provider =
        blob.algorithm == KeyAlgorithm::kDsa
            ? CryptoProvider::OpenEphemeral(ProviderType::kDss, platform::kBaseDssProvider)
            : CryptoProvider::OpenEphemeral(ProviderType::kRsaFull);
    if (!provider) {
      return error.Fail(kNoProviderContext, "Could not acquire provider", LastErrorParen());
    }
    if (provider.ImportKey(blob.bytes.bytes(), platform::KeyExport::kAllowed)) {
      out.key_provider = std::move(provider);
      return kOk;
    }
  }
  const Str refusal = LastErrorParen();
  const int code = ImportKeyBlob(blob, own_dsa, out);
  return code == kOk ? kOk : error.Fail(code, "Could not import key", refusal);
}

// Makes the store, and replaces `certificate` with the copy that is in it.
int StoreCertificate(Certificate& certificate, OpenedStore& out, ErrorText& error) {
  out.has_single_entry = true;
  out.certificates = platform::CertStore::OpenMemory();
  certificate = out.certificates ? out.certificates.Add(certificate) : Certificate();
  if (certificate) return kOk;
  return error.Fail(kCertStoreFailed, "Can't add certificate to store", LastErrorParen());
}

int StoreCarrier(const PublicKeyInfo& key, Certificate& carrier, OpenedStore& out,
                 ErrorText& error) {
  RETURN_IF_ERROR(CreateSelfSignedCert(key, carrier, error));
  out.is_carrier = true;
  return StoreCertificate(carrier, out, error);
}

// `certificate` is the one that came with the key, or none.
int StorePrivateKey(const KeyBlob& blob, Certificate certificate, OwnDsa own_dsa, OpenedStore& out,
                    ErrorText& error) {
  RETURN_IF_ERROR(ImportPrivateKey(blob, own_dsa, out, error));
  if (certificate) RETURN_IF_ERROR(StoreCertificate(certificate, out, error));
  if (!out.key_provider) return kOk;

  if (!certificate) {
    PublicKeyInfo public_key;
    if (PublicKeyOfBlob(blob, public_key) != kOk) {
      return error.Fail(kCertStoreFailed, "Can't export public key", LastErrorParen());
    }
    RETURN_IF_ERROR(StoreCarrier(public_key, certificate, out, error));
  }
  const bool is_dsa = blob.algorithm == KeyAlgorithm::kDsa;
  out.key_spec = is_dsa ? KeySpec::kSignature : KeySpec::kKeyExchange;
  if (certificate.AttachPrivateKey(out.key_provider, out.key_spec)) return kOk;
  return error.Fail(kCertStoreFailed, "Can't set key provider info", LastErrorParen());
}

int StorePublicKey(const DecodedPublicKey& key, OpenedStore& out, ErrorText& error) {
  if (key.algorithm == KeyAlgorithm::kEc) {
    const int code = ReadEcKeyBlob(key.ec_key_blob, out.own_ec_key.emplace());
    return code == kOk ? kOk : error.Fail(code, kPemFailureText, LastErrorParen());
  }
  Certificate carrier;
  return StoreCarrier(key.info, carrier, out, error);
}

}  // namespace

int CertStoreFromPemKey(ByteView text, const StoreOptions& options, OpenedStore& out,
                        ErrorText& error) {
  Certificate certificate;
  int code = DecodeCertificate(text, PemLabel::kRequired, certificate, error);
  if (code != kWrongKeyFileKind) RETURN_IF_ERROR(code);
  error.Clear();

  KeyBlob key;
  code = DecodePrivateKeyFile(text, options.password, key, error);
  if (code == kOk) return StorePrivateKey(key, std::move(certificate), options.own_dsa, out, error);
  if (code != kWrongKeyFileKind) return code;
  if (!certificate) return FailToDecodeCertificate(error);

  // With a wrong password a PKCS #8 key looks like no key at all, but the host must hear of it.
  if (text.text().find("PRIVATE KEY") != std::string_view::npos) return code;
  error.Clear();
  return StoreCertificate(certificate, out, error);
}

int CertStoreFromPublicKeyBlob(ByteView data, const StoreOptions& /*options*/, OpenedStore& out,
                               ErrorText& error) {
  DecodedPublicKey key;
  RETURN_IF_ERROR(DecodePublicKeyFile(data, key, error));
  return StorePublicKey(key, out, error);
}

int CertStoreFromSshPublicKeyBlob(ByteView data, const StoreOptions& /*options*/, OpenedStore& out,
                                  ErrorText& error) {
  DecodedPublicKey key;
  RETURN_IF_ERROR(DecodeSshPublicKeyFile(data, key, error));
  return StorePublicKey(key, out, error);
}

int CertStoreFromXmlKey(ByteView xml, const StoreOptions& options, OpenedStore& out,
                        ErrorText& error) {
  KeyText key;
  RETURN_IF_ERROR(XmlKeyToText(xml.text(), key, error));
  if (key.kind == KeyText::Kind::kPem) return CertStoreFromPemKey(key.text, options, out, error);
  return CertStoreFromSshPublicKeyBlob(key.text, options, out, error);
}

}  // namespace corvane
