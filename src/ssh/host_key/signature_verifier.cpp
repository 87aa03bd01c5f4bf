/*
 * Checks that a key made a signature over some data, using SHA-1 for RSA and DSA and the curve's
 * own hash for ECDSA. VerifySignature takes the format's name off the signature blob and hands the
 * bare bytes to a Verifier, which goes by the type at the head of the key blob. RSA is checked
 * through CryptoAPI, DSA through CryptoAPI or DsaKey as the options say, and ECDSA through
 * CngEcKey. Before the check, each path brings the numbers into the byte order and width that its
 * library takes.
 */
#include "ssh/host_key/signature_verifier.h"

#include <cstddef>

#include "core/errors.h"
#include "core/wire_buffer.h"
#include "crypto/cng_ec_key.h"
#include "crypto/dsa_key.h"
#include "crypto/hash/hash_ctx.h"
#include "crypto/key_parts.h"
#include "keys/formats/capi_blob.h"
#include "keys/formats/named_curve.h"
#include "keys/formats/ssh_public_key.h"
#include "platform/crypto_provider.h"
#include "ssh/signature_format.h"

namespace corvane {
namespace {

using platform::CryptoKey;
using platform::CryptoProvider;
using platform::ProviderType;

constexpr std::string_view kNotVerified = "Could not verify the signature";
constexpr std::string_view kRsaNotImported = "Could not import RSA public key";
constexpr std::string_view kDsaNotImported = "Could not import DSA public key";

// In bytes, so 128 * 8 = 1024 bits, the limit that the message in VerifyDsaInProvider names.
constexpr std::size_t kMaxProviderDsaBytes = 128;

// One check of the bytes of a signature. Each way to verify reads the rest of the key blob.
class Verifier {
 public:
  Verifier(ByteView key_blob, ByteView data, ByteView signature, ErrorText& error)
      : key_blob_(key_blob), data_(data), signature_(signature), error_(error) {}

  // Reading the type moves key_blob_ on to the key's numbers, so a second call on the same object
  // would start in the middle of the key.
  int Verify(const VerifyOptions& options) {
    const std::string_view type = WireBufReadStringRef(key_blob_);
    if (type == kSshRsaKeyType) return VerifyRsa();
    if (type == kSshDssKeyType) return options.platform_dsa ? VerifyDsaInProvider() : VerifyDsa();
    if (const NamedCurve* curve = FindCurveBySshKeyType(type)) return VerifyEcdsa(curve->id);
    return kUnexpectedKeyType;
  }

 private:
  int VerifyRsa() {
    RsaKeyParts parts;
    Str blob;
    if (ReadSshRsaKey(key_blob_, parts) != kOk || WriteCapiRsaPublicBlob(parts, blob) != kOk) {
      return error_.Fail(kKeyImportFailed, kRsaNotImported);
    }
    const CryptoProvider provider =
        CryptoProvider::OpenEphemeral(ProviderType::kRsaFull, platform::kEnhancedRsaProvider);
    // A provider that did not open gives an empty key, so the one test below covers both failures.
    const CryptoKey key = provider ? provider.ImportKey(blob.bytes()) : CryptoKey();
    if (!key) return error_.Fail(kKeyImportFailed, kRsaNotImported, LastErrorColon());

    // The signature is as long as the modulus (RFC 8017 section 8.2.2), but some servers leave
    // out its leading zero bytes.
    const std::size_t modulus_size = WithoutLeadingZeros(parts.modulus).size();
    // A 2048-bit modulus arrives as 257 bytes, with a zero in front to keep it positive, and
    // counts as 256 here. A signature of 257 bytes is then refused, and one of 255 is padded to
    // 256.
    if (signature_.size() > modulus_size) return error_.Fail(kSignatureFailed, kNotVerified);
    const Str signature = BigEndianToWidth(signature_, modulus_size);
    // SSH sends the number with its highest byte first, while CryptoAPI wants the lowest first.
    return VerifyInProvider(provider, key, ReversedBytes(signature));
  }

  int VerifyDsaInProvider() {
    DsaKeyParts parts;
    Str blob;
    if (ReadSshDssKey(key_blob_, parts) != kOk || WriteCapiDssPublicBlob(parts, blob) != kOk) {
      return error_.Fail(kKeyImportFailed, kDsaNotImported);
    }
    const CryptoProvider provider =
        CryptoProvider::OpenEphemeral(ProviderType::kDss, platform::kBaseDssProvider);
    if (!provider) {
      return error_.Fail(kKeyImportFailed, "Could not import DSS public key", LastErrorColon());
    }
    const CryptoKey key = provider.ImportKey(blob.bytes());
    // The signature is r and then s, 20 bytes each. CryptoAPI wants each with its lowest byte
    // first but r still in front, so the halves are reversed separately.
    if (key) return VerifyInProvider(provider, key, ReversedHalves(signature_));

    // Taken before anything else runs, because a later call could replace the system's last error.
    const Str reason = LastErrorColon();
    const bool too_long = BigEndianToWidth(parts.y, 0).size() > kMaxProviderDsaBytes;
    return error_.Fail(kKeyImportFailed,
                       too_long ? "DSA key length exceeds 1024." : kDsaNotImported, reason);
  }

  // Expects the signature in CryptoAPI's byte order already. The hash object takes the data
  // itself, not a digest of it.
  int VerifyInProvider(const CryptoProvider& provider, const CryptoKey& key, ByteView signature) {
    platform::CryptoHash hash = provider.CreateSha1Hash();
    if (!hash) return FailInProvider("Could not create Hash for peer signature");
    if (!hash.Update(data_)) {
      return FailInProvider("Could not compute Hash while verifying signature");
    }
    return hash.Verify(key, signature) ? kOk : FailInProvider(kNotVerified);
  }

  int FailInProvider(std::string_view text) {
    return error_.Fail(kSignatureFailed, text, LastErrorColon());
  }

  // Passes signature_ on in the order it came, unlike VerifyDsaInProvider.
  int VerifyDsa() {
    DsaKeyParts parts;
    if (ReadSshDssKey(key_blob_, parts) != kOk) {
      return error_.Fail(kKeyImportFailed, kDsaNotImported);
    }
    return VerifyDigest(DsaKey(), parts, Sha1Digest(data_), signature_);
  }

  int VerifyEcdsa(EcCurve curve) {
    EcKeyParts parts{.curve = curve};
    // The read cannot be dropped, since the point comes after the name in the blob.
    WireBufReadStringRef(key_blob_);  // The curve's name, which the type has given already.
    if (ReadEcPoint(WireBufReadStringRef(key_blob_), parts, error_) != kOk) {
      return error_.Fail(kKeyImportFailed, "Invalid EC public key");
    }
    const std::optional<HashId> hash = EcdsaHash(curve);
    if (!hash) {
      return error_.Fail(kSignatureFailed,
                         "Could not create Hash for peer signature: unknown curve type");
    }

    WireReader numbers(signature_);
    const std::size_t width = EcCoordinateSize(curve);
    // Both numbers come as mpints of varying length, but they are joined without lengths, so each
    // must fill the width exactly. On a 256-bit curve, an r of 33 bytes with a leading zero and
    // one of 31 bytes both become 32, and the joined signature has 64.
    const Str r = BigEndianToWidth(WireBufReadStringRef(numbers), width);
    const Str s = BigEndianToWidth(WireBufReadStringRef(numbers), width);
    return VerifyDigest(CngEcKey(), parts, Digest(*hash, data_), StrCat(r, s));
  }

  // Success of key.Verify means that the check could be made, and `valid` holds its outcome, so
  // both are tested.
  template <typename Key, typename Parts>
  int VerifyDigest(Key key, const Parts& parts, ByteView digest, ByteView signature) {
    bool valid = false;
    if (key.Import(parts) == kOk && key.Verify(digest, signature, valid) == kOk && valid) {
      return kOk;
    }
    return error_.Fail(kSignatureFailed, kNotVerified);
  }

  // Each read moves it on, so the methods must read the fields in the order of the blob.
  WireReader key_blob_;
  ByteView data_;
  ByteView signature_;
  ErrorText& error_;
};

}  // namespace

int VerifySignature(const SignedData& claim, const VerifyOptions& options, ErrorText& error) {
  ByteView signature = claim.signature;
  // With raw_signature the whole of claim.signature is the signature, and claim.format is not
  // compared. Otherwise the blob holds two strings: for ssh-rsa with a 2048-bit key, 4 + 7 bytes
  // of name and 4 + 256 of signature, of which the last 256 go on.
  if (!options.raw_signature) {
    WireReader blob(claim.signature);
    if (WireBufReadStringRef(blob) != claim.format) {
      return error.Fail(kUnexpectedKeyType,
                        "Cannot verify signature: found unexpected public key algorithm while "
                        "parsing signature blob");
    }
    signature = WireBufReadStringRef(blob);
  }
  return Verifier(claim.key_blob, claim.data, signature, error).Verify(options);
}

}  // namespace corvane
