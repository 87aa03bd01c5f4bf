#include "ssh/auth/client_signature.h"

#include <cstddef>
#include <optional>

#include "core/errors.h"
#include "core/str_list.h"
#include "core/text.h"
#include "crypto/cng_ec_key.h"
#include "crypto/dsa_key.h"
#include "crypto/hash/hash_ctx.h"
#include "keys/formats/named_curve.h"
#include "keys/formats/ssh_public_key.h"
#include "ssh/signature_format.h"

namespace corvane {
namespace {

struct SigningAlgorithm {
  std::string_view name;
  KeyAlgorithm key_type;
};

// The plain names come first.
constexpr SigningAlgorithm kSigningAlgorithms[] = {
    {kSshRsaKeyType, KeyAlgorithm::kRsa},
    {kSshDssKeyType, KeyAlgorithm::kDsa},
    {kNamedCurves[0].ssh_key_type, KeyAlgorithm::kEc},
    {kNamedCurves[1].ssh_key_type, KeyAlgorithm::kEc},
    {kNamedCurves[2].ssh_key_type, KeyAlgorithm::kEc},
    {kX509RsaAlgorithm, KeyAlgorithm::kRsa},
    {kX509DssAlgorithm, KeyAlgorithm::kDsa},
};

bool Suits(const SigningAlgorithm& algorithm, const CertHandler& key) {
  if (algorithm.key_type != key.KeyAlgorithmType()) return false;
  return !SshIsX509HostKeyAlgorithm(algorithm.name) || (key.certificate() && !key.is_carrier());
}

// The first name that suits the key; empty if there is none. An empty list allows every name.
std::string_view ChooseSignatureAlgorithm(const CertHandler& key, std::string_view list) {
  for (const SmallStr& item : list.empty() ? StrList(1) : StrListTokenize(list)) {
    for (const SigningAlgorithm& algorithm : kSigningAlgorithms) {
      const bool listed = list.empty() || EqualsIgnoringCase(item, algorithm.name);
      if (listed && Suits(algorithm, key)) return algorithm.name;
    }
  }
  return {};
}

// The format of an RSA or DSA signature. An OpenSSH certificate signs as its bare key does.
std::string_view SignatureFormat(KeyAlgorithm type, std::string_view algorithm) {
  const bool is_rsa = type == KeyAlgorithm::kRsa;
  const std::string_view x509 = is_rsa ? kX509RsaAlgorithm : kX509DssAlgorithm;
  if (EqualsIgnoringCase(algorithm, x509)) return x509;
  return is_rsa ? kSshRsaKeyType : kSshDssKeyType;
}

// CngEcKey gives its codes without words. A public key alone is offered, but cannot sign.
int EcSigningFailed(int code, ErrorText& error) {
  if (code == kEcNoPrivateKey) return error.Fail(code, "The client key has no private part");
  return error.Fail(code, "Could not sign data");
}

// RFC 5656 section 3.1.2.
int SignWithEcKey(CertHandler& key, ByteView data, WireBuffer& blob, ErrorText& error) {
  EcKeyParts parts;
  if (key.GetEcKey(parts, KeyScope::kPrivate) != kOk || !EcdsaHash(parts.curve)) {
    return error.Fail(kNoCertificateSelected, key.error_text());
  }
  CngEcKey signer;
  Str halves;
  if (const int code = signer.Import(parts)) return EcSigningFailed(code, error);
  if (const int code = signer.Sign(Digest(*EcdsaHash(parts.curve), data), halves)) {
    return EcSigningFailed(code, error);
  }

  WireBuffer numbers;
  WireBufWriteMpint(numbers, halves.bytes().first(halves.size() / 2));
  WireBufWriteMpint(numbers, halves.bytes().subspan(halves.size() / 2));
  WireBufWriteString(blob, FindCurve(parts.curve)->ssh_key_type);
  WireBufWriteString(blob, numbers);
  return kOk;
}

int SignWithOwnDsaKey(CertHandler& key, ByteView data, Str& signature, ErrorText& error) {
  DsaKeyParts parts;
  if (key.GetDsaKey(parts, KeyScope::kPrivate) != kOk) {
    return error.Fail(kNoCertificateSelected, key.error_text());
  }
  DsaKey signer;
  RETURN_IF_ERROR(signer.Import(parts));
  return signer.Sign(Sha1Digest(data), signature);
}

int SignInCng(const platform::Certificate& certificate, ByteView data, Str& signature,
              ErrorText& error) {
  const Str digest = Sha1Digest(data);
  std::optional<std::size_t> size = certificate.SignWithCngKey(digest.bytes(), {});
  if (size) size = certificate.SignWithCngKey(digest.bytes(), signature.Extend(*size));
  if (!size) return error.Fail(kSignatureFailed, "Could not sign data");
  signature.Resize(*size);
  return kOk;
}

int SignInProvider(const CertHandler& key, ByteView data, Str& signature, ErrorText& error) {
  if (key.certificate().HasCngKey()) return SignInCng(key.certificate(), data, signature, error);

  const auto private_key = key.certificate().AcquirePrivateKey();
  if (!private_key) {
    return error.Fail(kSignatureFailed, "Could not acquire certificate private key",
                      LastErrorColon());
  }
  platform::CryptoHash hash = private_key->provider.CreateSha1Hash();
  if (!hash) return error.Fail(kSignatureFailed, "Could not create Hash for signature");
  if (!hash.Update(data)) {
    return error.Fail(kSignatureFailed, "Could not compute Hash of signed data");
  }

  std::optional<std::size_t> size = hash.Sign(private_key->spec, {});
  if (!size) return error.Fail(kSignatureFailed, "Could not calculate signature size");
  Str reversed;
  size = hash.Sign(private_key->spec, reversed.Extend(*size));
  if (!size) return error.Fail(kSignatureFailed, "Could not sign data");
  reversed.Resize(*size);

  const bool is_dsa = key.KeyAlgorithmType() == KeyAlgorithm::kDsa;
  signature = is_dsa ? ReversedHalves(reversed) : ReversedBytes(reversed);
  return kOk;
}

int SignWithClientKey(CertHandler& key, std::string_view algorithm, ByteView data, WireBuffer& blob,
                      ErrorText& error) {
  if (key.KeyAlgorithmType() == KeyAlgorithm::kEc) return SignWithEcKey(key, data, blob, error);

  Str signature;
  const bool in_provider = key.certificate() && !key.HasOwnKey();
  RETURN_IF_ERROR(in_provider ? SignInProvider(key, data, signature, error)
                              : SignWithOwnDsaKey(key, data, signature, error));
  WireBufWriteString(blob, SignatureFormat(key.KeyAlgorithmType(), algorithm));
  WireBufWriteString(blob, signature);
  return kOk;
}

}  // namespace

int ChooseOfferedKey(CertHandler& key, const AuthSettings& settings, OfferedKey& out,
                     ErrorText& error) {
  if (SshPublicKeyTextParse(settings.signed_certificate, out.algorithm, out.blob) == kOk) {
    return kOk;
  }

  const Str& list = settings.signature_algorithms;
  out = {.algorithm = Str(ChooseSignatureAlgorithm(key, list))};
  if (out.algorithm.empty()) {
    return list.empty()
               ? error.Fail(kNoSigningAlgorithm, "Can not find a valid client signing algorithm.")
               : error.Fail(kNoSigningAlgorithm,
                            "The client signing algorithm is not available: ", list);
  }
  if (SshIsX509HostKeyAlgorithm(out.algorithm)) {
    out.blob.AssignBytes(key.certificate().Encoded());
    return kOk;
  }

  if (const int code = key.WriteSshPublicKeyBlob(out.blob)) {
    return error.Fail(code, key.error_text());
  }
  // Any of the ECDSA names stands for all three: the blob tells the key's own.
  WireReader blob(out.blob);
  out.algorithm = WireBufReadStringRef(blob);
  return kOk;
}

int WriteAuthSignature(CertHandler& key, std::string_view algorithm, ByteView data,
                       WireBuffer& request, ErrorText& error) {
  WireBuffer blob;
  RETURN_IF_ERROR(SignWithClientKey(key, algorithm, data, blob, error));
  WireBufWriteString(request, blob);
  return kOk;
}

}  // namespace corvane
