#include "crypto/dsa_key.h"

#include <optional>
#include <utility>

#include "core/errors.h"
#include "crypto/big_int.h"
#include "crypto/dsa_parameters.h"
#include "crypto/random_number.h"

namespace corvane {
namespace {

// With a sound key more than 9 of 10 nonces give a signature of full width.
constexpr int kMaxNonces = 256;

// Far beyond the 3072 and 256 bits of FIPS 186-4. The work grows with the cube of the size, so a
// key as long as an SSH packet would keep a processor busy for hours.
constexpr int kMaxPrimeBits = 16384;
constexpr int kMaxSubgroupBits = 512;

DsaParameters ParametersOf(const DsaKeyParts& parts) {
  return {BigInt::FromBytes(parts.p), BigInt::FromBytes(parts.q), BigInt::FromBytes(parts.g)};
}

// k^-1 modulo q. For a prime q that is k^(q-2), by Fermat's little theorem, and the Montgomery
// exponentiation takes the same steps for every k, where the time of Euclid's algorithm would tell
// of the nonce and so of the private key. A q that is even or not prime, which no sound key has,
// is left to Euclid's algorithm, so that such a key signs as it always did.
int InvertNonce(const BigInt& k, const BigInt& q, BigInt& out) {
  if (q.IsOdd()) {
    BigInt power;
    RETURN_IF_ERROR(BigIntModPow(k, q - 2, q, power));
    if (k * power % q == 1) {
      out = std::move(power);
      return kOk;
    }
  }
  return BigIntModInverse(k, q, out);
}

// FIPS 186-4 section 4.6, with a new nonce.
int SignOnce(const DsaParameters& group, const BigInt& x, const BigInt& digest, DsaSignature& out) {
  BigInt k;
  RETURN_IF_ERROR(BigIntRandomInRange(1, group.q - 1, k));
  BigInt power;
  RETURN_IF_ERROR(BigIntModPow(group.g, k, group.p, power));
  BigInt k_inverse;
  RETURN_IF_ERROR(InvertNonce(k, group.q, k_inverse));
  out.r = power % group.q;
  out.s = k_inverse * (digest + x * out.r) % group.q;
  return kOk;
}

// FIPS 186-4 section 4.7.
int Check(const DsaParameters& group, const BigInt& y, const BigInt& digest,
          const DsaSignature& signature, bool& valid) {
  const auto& [r, s] = signature;
  if (r.IsZero() || r >= group.q || s.IsZero() || s >= group.q) return kOk;
  BigInt w;
  RETURN_IF_ERROR(BigIntModInverse(s, group.q, w));
  BigInt g_power;
  RETURN_IF_ERROR(BigIntModPow(group.g, digest * w % group.q, group.p, g_power));
  BigInt y_power;
  RETURN_IF_ERROR(BigIntModPow(y, r * w % group.q, group.p, y_power));
  valid = g_power * y_power % group.p % group.q == r;
  return kOk;
}

}  // namespace

int DsaKey::Import(const DsaKeyParts& parts) {
  parts_.Clear();
  const DsaParameters group = ParametersOf(parts);
  if (group.p.IsZero() || group.q.IsZero() || parts.g.empty()) return kDsaInvalidKey;
  if (group.p.BitLength() > kMaxPrimeBits || group.q.BitLength() > kMaxSubgroupBits) {
    return kDsaInvalidKey;
  }
  if (parts.y.empty() && parts.x.empty()) return kDsaInvalidKey;
  parts_ = {.p = parts.p, .q = parts.q, .g = parts.g, .y = parts.y, .x = parts.x};
  key_bits_ = group.p.BitLength();
  return kOk;
}

int DsaKey::Export(KeyScope scope, DsaKeyParts& out, DsaGeneration generation) {
  if (parts_.g.empty()) RETURN_IF_ERROR(Generate(generation));
  out = {.p = parts_.p, .q = parts_.q, .g = parts_.g, .y = parts_.y};
  if (scope == KeyScope::kPrivate) out.x = parts_.x;
  return kOk;
}

int DsaKey::Generate(DsaGeneration generation) {
  DsaParameters group;
  RETURN_IF_ERROR(generation == DsaGeneration::kFips186
                      ? GenerateDsaParametersFips186(key_bits_, group)
                      : GenerateDsaParameters(key_bits_, group));
  BigInt x;
  RETURN_IF_ERROR(BigIntRandomInRange(1, group.q - 1, x));
  BigInt y;
  RETURN_IF_ERROR(BigIntModPow(group.g, x, group.p, y));
  parts_ = {.p = group.p.ToMagnitudeBytes(),
            .q = group.q.ToMagnitudeBytes(),
            .g = group.g.ToMagnitudeBytes(),
            .y = y.ToMagnitudeBytes(),
            .x = x.ToMagnitudeBytes()};
  return kOk;
}

int DsaKey::Sign(ByteView digest, Str& out) const {
  if (digest.empty()) return kDsaNoData;
  if (parts_.g.empty()) return kDsaNoParameters;
  if (parts_.x.empty()) return kDsaNoPrivateKey;

  const DsaParameters group = ParametersOf(parts_);
  const int width = group.q.BitLength() / 8;
  if (width == 0) return kDsaInvalidKey;
  // Numbers of full width whose top bits are clear make the shortest signature.
  const BigInt narrowest = BigInt::PowerOfTwo(8 * (width - 1));
  if (!DsaSignatureFits({narrowest, narrowest}, signature_form_)) return kDsaInvalidKey;
  const auto fills_width = [width](const BigInt& n) { return (n.BitLength() + 7) / 8 == width; };

  for (int nonces = 0; nonces < kMaxNonces; ++nonces) {
    DsaSignature signature;
    RETURN_IF_ERROR(
        SignOnce(group, BigInt::FromBytes(parts_.x), BigInt::FromBytes(digest), signature));
    if (!fills_width(signature.r) || !fills_width(signature.s)) continue;
    if (!DsaSignatureFits(signature, signature_form_)) continue;
    AppendDsaSignature(out, signature, signature_form_);
    return kOk;
  }
  return kDsaInvalidKey;
}

int DsaKey::Verify(ByteView digest, ByteView signature, bool& valid) const {
  valid = false;
  if (digest.empty()) return kDsaNoData;
  if (signature.empty()) return kDsaNoSignature;
  if (parts_.g.empty()) return kDsaNoParameters;

  const std::optional<DsaSignature> numbers = ParseDsaSignature(signature, digest.size());
  if (!numbers) return kOk;
  return Check(ParametersOf(parts_), BigInt::FromBytes(parts_.y), BigInt::FromBytes(digest),
               *numbers, valid);
}

}  // namespace corvane
