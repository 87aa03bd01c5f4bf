/*
 * Keeps an elliptic-curve key as plain numbers and lets CNG do the arithmetic. Sign, Verify and
 * Derive check their input, pack the numbers into key blobs through ImportBlob, and work on
 * platform keys that live only for the call. Generate goes the other way: CNG makes a key, Fetch
 * reads its private blob, and ParseBlob cuts that into numbers. An empty x in `parts_` means that
 * there is no key yet; the curve beside it survives a failed import and decides what Generate
 * makes.
 */
#include "crypto/cng_ec_key.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include "core/byte_buf.h"
#include "core/errors.h"
#include "core/str_cat.h"
#include "platform/ec_key.h"

namespace corvane {
namespace {

using platform::EcBlobType;

// The magic and the coordinate length, 4 bytes each, as ImportBlob writes them.
constexpr std::size_t kBlobHeaderSize = 8;
constexpr std::size_t kTlsSeedSize = 64;

// The values are the third letter of a blob's magic.
enum class KeyUse : char { kSignature = 'S', kAgreement = 'K' };

// The digit is the last character of a blob's magic, so one curve has two CNG names but shares its
// digits between signature and agreement.
struct CngCurve {
  const char16_t* ecdsa_name;
  const char16_t* ecdh_name;
  char public_digit;
  char private_digit;
};

// In the order of EcCurve.
constexpr CngCurve kCurves[] = {
    {u"ECDSA_P256", u"ECDH_P256", '1', '2'},
    {u"ECDSA_P384", u"ECDH_P384", '3', '4'},
    {u"ECDSA_P521", u"ECDH_P521", '5', '6'},
};

// CNG refuses its empty names.
constexpr CngCurve kUnknownCurve = {u"", u""};

struct CngKdf {
  std::u16string_view function;
  std::u16string_view hash;
};

// In the order of EcdhKdf.
constexpr CngKdf kKdfs[] = {
    {u"HASH", u"SHA1"},   {u"HASH", u"SHA256"}, {u"HASH", u"SHA384"}, {u"HASH", u"SHA512"},
    {u"HASH", u"MD2"},    {u"HASH", u"MD4"},    {u"HASH", u"MD5"},    {u"HMAC", u"SHA1"},
    {u"HMAC", u"SHA256"}, {u"HMAC", u"SHA384"}, {u"HMAC", u"SHA512"}, {u"HMAC", u"MD5"},
    {u"TLS_PRF", u""},
};

// A curve outside the table gets kUnknownCurve instead of a read past the end.
const CngCurve& CngCurveOf(EcCurve curve) {
  const auto index = static_cast<std::size_t>(curve);
  return index < std::size(kCurves) ? kCurves[index] : kUnknownCurve;
}

platform::KdfParameters KdfParametersOf(const EcdhDerivation& derivation) {
  const CngKdf& kdf = kKdfs[static_cast<std::size_t>(derivation.kdf)];
  if (derivation.kdf == EcdhKdf::kTlsPrf) {
    return {
        .function = kdf.function, .tls_label = derivation.prepend, .tls_seed = derivation.append};
  }
  // A plain hash is given no key, even when the caller has filled in `hmac_key`.
  const ByteView hmac_key = kdf.function == u"HMAC" ? derivation.hmac_key : ByteView();
  return {kdf.function, kdf.hash, hmac_key, derivation.prepend, derivation.append};
}

bool HasPoint(const EcKeyParts& parts) { return !parts.x.empty() && !parts.y.empty(); }

// CNG may not notice a number that is too long, and would then read another key from the blob.
int AppendNumber(ByteBuf& blob, ByteView number, std::size_t size) {
  const Str field = BigEndianToWidth(number, size);
  if (field.size() != size) return kEcInvalidKey;
  blob.Append(field);
  return kOk;
}

int ImportBlob(const EcKeyParts& parts, EcBlobType type, KeyUse use, platform::EcKey& key) {
  const CngCurve& curve = CngCurveOf(parts.curve);
  const std::size_t size = EcCoordinateSize(parts.curve);
  const bool is_private = type == EcBlobType::kPrivate;

  // A private P-256 key for signing starts with "ECS2", a public one for agreement with "ECK1".
  ByteBuf blob =
      StrCat("EC", static_cast<char>(use), is_private ? curve.private_digit : curve.public_digit);
  WriteInt(blob, size, sizeof(std::uint32_t));
  // Each number fills exactly `size` bytes, because the blob has a single length for all of them.
  // A shorter x, y or d is widened first.
  RETURN_IF_ERROR(AppendNumber(blob, parts.x, size));
  RETURN_IF_ERROR(AppendNumber(blob, parts.y, size));
  if (is_private) RETURN_IF_ERROR(AppendNumber(blob, parts.d, size));
  return key.Import(use == KeyUse::kSignature ? curve.ecdsa_name : curve.ecdh_name, type,
                    blob.bytes());
}

EcKeyParts ParseBlob(ByteView blob, EcCurve curve) {
  ByteReader reader(blob);
  reader.Seek(kBlobHeaderSize);
  // x, y and d follow the header with equal lengths. For P-256 the blob has 8 + 96 bytes, so each
  // number gets 32.
  const std::size_t size = reader.rest().size() / 3;
  EcKeyParts parts = {.curve = curve};
  for (Str* part : {&parts.x, &parts.y, &parts.d}) part->AssignBytes(reader.Take(size));
  return parts;
}

// Asks `produce` for the size of its result, and then for the result.
template <typename Produce>
int Fetch(Str& out, Produce produce) {
  std::size_t size = 0;
  RETURN_IF_ERROR(produce(MutableBytes(), size));
  Str result;
  RETURN_IF_ERROR(produce(result.Extend(size), size));
  // The second call reports the size again, and the result is cut to that. `out` changes only
  // after both calls have succeeded.
  result.Resize(size);
  out = std::move(result);
  return kOk;
}

}  // namespace

int CngEcKey::Import(const EcKeyParts& parts) {
  // Drops the old key before the check, but keeps the curve for a later Generate.
  parts_ = {.curve = parts_.curve};
  if (!HasPoint(parts)) return kEcInvalidKey;
  parts_ = parts;
  return kOk;
}

int CngEcKey::Export(KeyScope scope, EcKeyParts& out) {
  if (parts_.x.empty()) RETURN_IF_ERROR(Generate());
  // The whole struct is assigned, so a private number that `out` held before does not survive a
  // public export.
  out = {.x = parts_.x, .y = parts_.y, .curve = parts_.curve};
  if (scope == KeyScope::kPrivate) out.d = parts_.d;
  return kOk;
}

int CngEcKey::Generate() {
  const CngCurve& curve = CngCurveOf(parts_.curve);
  platform::EcKey key;
  // Generating under the ECDSA name does not tie the key to signatures: only its numbers are kept,
  // and ImportBlob writes a new magic for each use.
  RETURN_IF_ERROR(key.Generate(curve.ecdsa_name, EcCurveBits(parts_.curve)));
  Str blob;
  RETURN_IF_ERROR(Fetch(blob, [&](MutableBytes room, std::size_t& size) {
    return key.ExportPrivateBlob(room, size);
  }));
  parts_ = ParseBlob(blob, parts_.curve);
  return kOk;
}

int CngEcKey::Sign(ByteView digest, Str& out) const {
  if (digest.empty()) return kEcNoData;
  if (!HasPoint(parts_)) return kEcNoPublicKey;
  if (parts_.d.empty()) return kEcNoPrivateKey;

  platform::EcKey key;
  RETURN_IF_ERROR(ImportBlob(parts_, EcBlobType::kPrivate, KeyUse::kSignature, key));
  Str signature;
  // r and s take one coordinate each, which makes 64 bytes for P-256. The local buffer leaves
  // `out` as it was when signing fails.
  RETURN_IF_ERROR(key.Sign(digest, signature.Extend(2 * EcCoordinateSize(parts_.curve))));
  out = signature;
  return kOk;
}

int CngEcKey::Verify(ByteView digest, ByteView signature, bool& valid) const {
  valid = false;
  if (digest.empty()) return kEcNoData;
  if (signature.empty()) return kEcNoSignature;
  if (!HasPoint(parts_)) return kEcNoPublicKey;

  platform::EcKey key;
  RETURN_IF_ERROR(ImportBlob(parts_, EcBlobType::kPublic, KeyUse::kSignature, key));
  const int verdict = key.Verify(digest, signature);
  valid = verdict == kOk;
  // A bad signature is an answer, so it becomes kOk with `valid` false. Other failures are passed
  // on, also with `valid` false.
  return verdict == platform::kCngBadSignature ? kOk : verdict;
}

int CngEcKey::Derive(const EcKeyParts& peer, const EcdhDerivation& derivation, Str& out) const {
  if (!HasPoint(parts_)) return kEcNoPublicKey;
  if (parts_.d.empty()) return kEcNoPrivateKey;
  if (!HasPoint(peer)) return kEcNoPublicKey;
  if (derivation.kdf == EcdhKdf::kTlsPrf) {
    if (derivation.append.size() != kTlsSeedSize) return kEcInvalidSeed;
    if (derivation.prepend.empty()) return kEcNoLabel;
  }

  platform::EcKey own_key;
  RETURN_IF_ERROR(ImportBlob(parts_, EcBlobType::kPrivate, KeyUse::kAgreement, own_key));
  platform::EcKey peer_key;
  // Only the peer's point goes into the blob; its own curve field and any private number are
  // ignored.
  RETURN_IF_ERROR(ImportBlob({.x = peer.x, .y = peer.y, .curve = parts_.curve}, EcBlobType::kPublic,
                             KeyUse::kAgreement, peer_key));
  return Fetch(out, [&](MutableBytes room, std::size_t& size) {
    return own_key.Derive(peer_key, KdfParametersOf(derivation), room, size);
  });
}

}  // namespace corvane
