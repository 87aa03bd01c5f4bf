/*
 * Recognises certificate host keys, matches curves to hashes and converts DSA signatures between
 * byte orders.
 */
#include "ssh/signature_format.h"

#include "core/str_cat.h"
#include "core/text.h"

namespace corvane {

bool SshIsX509HostKeyAlgorithm(std::string_view name) {
  return EqualsIgnoringCase(name, kX509RsaAlgorithm) || EqualsIgnoringCase(name, kX509DssAlgorithm);
}

std::optional<HashId> EcdsaHash(EcCurve curve) {
  switch (curve) {
    case EcCurve::kP256:
      return HashId::kSha256;
    case EcCurve::kP384:
      return HashId::kSha384;
    case EcCurve::kP521:
      return HashId::kSha512;
    default:
      return std::nullopt;
  }
}

Str ReversedHalves(ByteView signature) {
  // A DSA signature of 40 bytes splits into r and s of 20 each, which keep their places.
  const std::size_t half = signature.size() / 2;
  return StrCat(ReversedBytes(signature.first(half)), ReversedBytes(signature.subspan(half)));
}

}  // namespace corvane
