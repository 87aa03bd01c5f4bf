#pragma once

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/key_parts.h"

namespace corvane {

// How key material is made of an ECDH secret.
enum class EcdhKdf {
  kSha1,
  kSha256,
  kSha384,
  kSha512,
  kMd2,
  kMd4,
  kMd5,
  kHmacSha1,
  kHmacSha256,
  kHmacSha384,
  kHmacSha512,
  kHmacMd5,
  kTlsPrf,
};

struct EcdhDerivation {
  EcdhKdf kdf = EcdhKdf::kSha1;
  ByteView prepend;  // Goes before the secret; for kTlsPrf it is the label.
  ByteView append;   // Goes after it; for kTlsPrf it is the seed, of 64 bytes.
  ByteView hmac_key;
};

// ECDSA and ECDH on the NIST curves, computed by the system's CNG. No handle is held between
// calls. Beside the codes named here, a call may fail with CNG's own status (which is negative),
// or with -1 where there is no CNG.
class CngEcKey {
 public:
  // The curve counts only for a key that is generated.
  explicit CngEcKey(EcCurve curve = EcCurve::kP256) { parts_.curve = curve; }

  // Needs x and y. Otherwise it fails with kEcInvalidKey and leaves the key empty. The same
  // code comes later, when the key is used, for a number that is too long for the curve.
  [[nodiscard]] int Import(const EcKeyParts& parts);

  // Generates a key first when there is none.
  [[nodiscard]] int Export(KeyScope scope, EcKeyParts& out);
  [[nodiscard]] int Generate();

  // Sets `out` to r and then s, big-endian, each as long as a coordinate. Fails with kEcNoData,
  // kEcNoPublicKey or kEcNoPrivateKey.
  [[nodiscard]] int Sign(ByteView digest, Str& out) const;

  // Takes a signature in that form; a wrong one is not a failure. Fails with kEcNoData,
  // kEcNoSignature or kEcNoPublicKey.
  [[nodiscard]] int Verify(ByteView digest, ByteView signature, bool& valid) const;

  // The peer's point is taken to be on this key's curve. Fails with kEcNoPublicKey (for either
  // side), kEcNoPrivateKey, kEcInvalidSeed or kEcNoLabel.
  [[nodiscard]] int Derive(const EcKeyParts& peer, const EcdhDerivation& derivation,
                           Str& out) const;

 private:
  EcKeyParts parts_;
};

}  // namespace corvane
