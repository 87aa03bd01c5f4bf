/*
 * Keeps the state that carries a packet stream from one call to the next: a counter block, a CBC
 * chain or a GCM nonce. The ciphers themselves are in Aes and GcmState; the code here adds the
 * length checks, the carry beyond 32 bits and the step to the next nonce.
 */
#include "crypto/cipher/aes_streams.h"

#include <algorithm>

#include "core/errors.h"

namespace corvane {

AesCtr::AesCtr(ByteView key, ByteView iv) {
  aes_.SetKey(key);
  std::ranges::copy(iv.first(kAesBlockSize), counter_.begin());
}

int AesCtr::Crypt(MutableBytes blocks) {
  if (blocks.size() % kAesBlockSize != 0) return kPartialBlock;
  while (!blocks.empty()) {
    const auto number = LoadBigEndian<std::uint32_t>(&counter_[Aes::kCounterOffset]);
    // The bytes left before the low 32 bits wrap. From 0xFFFFFFFE that is 2 * 16 = 32; from 0 it
    // is 2^36, hence the 64-bit type.
    const std::uint64_t until_carry = ((std::uint64_t{1} << 32) - number) * kAesBlockSize;
    const MutableBytes run = blocks.first(std::min<std::uint64_t>(blocks.size(), until_carry));
    aes_.CryptCounter32(counter_, run);
    if (run.size() == until_carry) {
      // The run ended right at the wrap, which CryptCounter32 does not carry into the upper twelve
      // bytes.
      IncrementCounter(MutableBytes(counter_).first(Aes::kCounterOffset));
    }
    blocks = blocks.subspan(run.size());
  }
  return kOk;
}

AesCbc::AesCbc(CipherDirection direction, ByteView key, ByteView iv) : direction_(direction) {
  aes_.SetKey(key);
  std::ranges::copy(iv.first(kAesBlockSize), chain_.begin());
}

int AesCbc::Crypt(MutableBytes blocks) {
  if (blocks.size() % kAesBlockSize != 0) return kPartialBlock;
  aes_.CryptCbc(direction_, chain_, blocks);
  return kOk;
}

AesGcm::AesGcm(ByteView key, ByteView nonce) {
  gcm_.SetKey(key);
  std::ranges::copy(nonce.first(kNonceSize), nonce_.begin());
}

int AesGcm::Seal(ByteView aad, MutableBytes text, MutableBytes tag) {
  RETURN_IF_ERROR(CryptNext(CipherDirection::kEncrypt, aad, text));
  return gcm_.Finish(tag.first(kTagSize));
}

int AesGcm::Open(ByteView aad, MutableBytes text, ByteView tag) {
  RETURN_IF_ERROR(CryptNext(CipherDirection::kDecrypt, aad, text));
  if (gcm_.Verify(tag.first(kTagSize)) == kOk) return kOk;
  std::ranges::fill(text, 0);
  return kTagMismatch;
}

int AesGcm::CryptNext(CipherDirection direction, ByteView aad, MutableBytes text) {
  gcm_.Restart();
  RETURN_IF_ERROR(gcm_.AddIv(nonce_));
  // Moves on before the steps below can fail, so that a message which fails there still uses up
  // its nonce.
  IncrementCounter(MutableBytes(nonce_).last(sizeof(std::uint64_t)));
  RETURN_IF_ERROR(gcm_.AddAad(aad));
  return gcm_.CryptRun(direction, text);
}

}  // namespace corvane
