#pragma once

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/dsa_signature.h"
#include "crypto/key_parts.h"

namespace corvane {

enum class DsaGeneration {
  kRandomPrimes,  // For sizes from 512 to 4096 bits in steps of 64; q grows with the size.
  kFips186,       // From a seed, as in FIPS 186-2; q has 160 bits.
};

// DSA (FIPS 186) on the project's own big integers. A digest is used whole, even when it is longer
// than q.
class DsaKey {
 public:
  // The size of p: that of the imported key, or the one to generate.
  int key_bits() const { return key_bits_; }
  void set_key_bits(int bits) { key_bits_ = bits; }

  // The form that Sign writes.
  void set_signature_form(DsaSignatureForm form) { signature_form_ = form; }

  // Needs g, y or x, a p of 1 to 16384 bits and a q of 1 to 512. Otherwise it fails with
  // kDsaInvalidKey and leaves the key empty.
  [[nodiscard]] int Import(const DsaKeyParts& parts);

  // Generates a key first when there is none.
  [[nodiscard]] int Export(KeyScope scope, DsaKeyParts& out,
                           DsaGeneration generation = DsaGeneration::kRandomPrimes);

  // New parameters and a new key. Fails with kDsaInvalidKeySize or kRandomFailed.
  [[nodiscard]] int Generate(DsaGeneration generation);

  // Appends the signature. Fails with kDsaNoData, kDsaNoParameters, kDsaNoPrivateKey,
  // kRandomFailed, or kDsaInvalidKey when the key's numbers admit no signature in the chosen form:
  // a q below 256, or in the DER form one of 496 bits or more. A nonce whose signature is not of
  // full width or does not fit the form is replaced by another.
  [[nodiscard]] int Sign(ByteView digest, Str& out) const;

  // Takes either form. A malformed signature is not a failure, it is just not valid. Fails with
  // kDsaNoData, kDsaNoSignature or kDsaNoParameters.
  [[nodiscard]] int Verify(ByteView digest, ByteView signature, bool& valid) const;

 private:
  DsaKeyParts parts_;
  int key_bits_ = 1024;
  DsaSignatureForm signature_form_ = DsaSignatureForm::kRaw;
};

}  // namespace corvane
