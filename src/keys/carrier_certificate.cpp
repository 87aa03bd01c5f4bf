#include "keys/carrier_certificate.h"

#include <cstdint>
#include <string_view>

#include "core/date_time.h"
#include "core/errors.h"
#include "crypto/key_parts.h"
#include "keys/certificate_text.h"
#include "keys/formats/der_writer.h"
#include "platform/crypto_provider.h"

namespace corvane {
namespace {

using platform::KeySpec;

constexpr char kCarrierName[] = "CN=pem_cert";
constexpr std::string_view kOidSha1WithRsa = "1.2.840.113549.1.1.5";
constexpr std::int64_t kValiditySeconds = 24 * 60 * 60;

// [0] { INTEGER 2 }, which stands for version 3, and INTEGER 1.
constexpr std::uint8_t kVersionAndSerialNumber[] = {
    DerContextTag(0), 3, kDerInteger, 1, 2, kDerInteger, 1, 1};

// RFC 5280 section 4.1.2.5.
int AppendTime(Str& out, std::int64_t unix_seconds) {
  constexpr std::uint8_t kDerUtcTime = 0x17;
  constexpr std::uint8_t kDerGeneralizedTime = 0x18;
  constexpr int kLastShortYear = 2049;

  const DateTime time = UtcDateTime(unix_seconds);
  const bool is_short = time.year <= kLastShortYear;
  const Str text = TimeFormatPattern(is_short ? "yyMMddHHmmssZ" : "yyyyMMddHHmmssZ", time);
  return DerAppendElement(out, text, is_short ? kDerUtcTime : kDerGeneralizedTime);
}

int AppendValidity(Str& out) {
  const std::int64_t now = TimeNowUnixSeconds();
  Str times;
  RETURN_IF_ERROR(AppendTime(times, now));
  RETURN_IF_ERROR(AppendTime(times, now + kValiditySeconds));
  return DerAppendElement(out, times, kDerSequence);
}

int AppendSignatureAlgorithm(Str& out) {
  Str oid;
  RETURN_IF_ERROR(DerAppendOid(oid, kOidSha1WithRsa));
  return DerAppendElement(out, oid, kDerSequence);
}

// The TBSCertificate of RFC 5280 section 4.1.
int AppendSignedPart(Str& out, ByteView name, const PublicKeyInfo& key) {
  Str key_der;
  RETURN_IF_ERROR(WritePublicKeyInfo(key, key_der));

  Str members;
  members.AppendBytes(kVersionAndSerialNumber);
  RETURN_IF_ERROR(AppendSignatureAlgorithm(members));
  members.AppendBytes(name);
  RETURN_IF_ERROR(AppendValidity(members));
  members.AppendBytes(name);
  members.Append(key_der);
  return DerAppendElement(out, members, kDerSequence);
}

// Completes the members of a certificate, of which `members` holds the signed part.
int AppendSignature(Str& members, const platform::CryptoProvider& signer) {
  platform::CryptoHash hash = signer.CreateSha1Hash();
  if (!hash || !hash.Update(members.bytes())) return kSignatureFailed;
  Str signature;
  signature.Resize(hash.Sign(KeySpec::kKeyExchange, {}).value_or(0));
  if (signature.empty() || !hash.Sign(KeySpec::kKeyExchange, signature.mutable_bytes())) {
    return kSignatureFailed;
  }
  RETURN_IF_ERROR(AppendSignatureAlgorithm(members));
  return DerAppendBitString(members, ReversedBytes(signature));
}

int EncodeCertificate(const PublicKeyInfo& key, const platform::CryptoProvider& signer, Str& der) {
  const auto name = platform::EncodeX500Name(kCarrierName);
  if (!name) return kDecodingFailed;
  Str members;
  RETURN_IF_ERROR(AppendSignedPart(members, *name, key));
  RETURN_IF_ERROR(AppendSignature(members, signer));
  return DerAppendElement(der, members, kDerSequence);
}

}  // namespace

int CreateSelfSignedCert(const PublicKeyInfo& key, platform::Certificate& out, ErrorText& error) {
  const auto signer = platform::CryptoProvider::OpenEphemeral(platform::ProviderType::kRsaFull);
  if (!signer) {
    return error.Fail(kCertStoreFailed, "Can't create provider for signing", LastErrorParen());
  }
  if (!signer.GenerateKeyPair(KeySpec::kKeyExchange)) {
    return error.Fail(kCertStoreFailed, "Could not import signing key", LastErrorParen());
  }
  Str der;
  if (EncodeCertificate(key, signer, der) != kOk) {
    return error.Fail(kCertStoreFailed, "Can't encode certificate", LastErrorParen());
  }
  return DecodeCertificate(der, PemLabel::kOptional, out, error);
}

}  // namespace corvane
