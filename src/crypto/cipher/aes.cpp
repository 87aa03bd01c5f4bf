/*
 * Sends each AES operation to the AES-NI routines or to the portable Rijndael, whichever SetKey
 * chose. Both ways read the one key schedule that portable_ holds, so the fast one needs no setup
 * of its own. SetKey has to come before the first block.
 */
#include "crypto/cipher/aes.h"

#include "crypto/cipher/aes_x86.h"
#include "crypto/cipher/modes.h"
#include "crypto/cpu_features.h"

namespace corvane {

void Aes::SetKey(ByteView key) {
  portable_.SetKey(key);
  // The AES-NI routines are compiled for both extensions, so one of them alone is not enough.
  accelerated_ = UsableCpuFeatures().aes_ni && UsableCpuFeatures().ssse3;
}

void Aes::EncryptBlock(MutableBytes block) const {
  if (accelerated_) return AesNiEncryptBlock(portable_.encryption_keys(), block);
  portable_.EncryptBlock(block);
}

void Aes::DecryptBlock(MutableBytes block) const {
  if (accelerated_) return AesNiDecryptBlock(portable_.decryption_keys(), block);
  portable_.DecryptBlock(block);
}

void Aes::CryptCbc(CipherDirection direction, AesBlock& chain, MutableBytes blocks) const {
  if (!accelerated_) return CbcProcess(portable_, direction, chain, blocks);
  if (direction == CipherDirection::kEncrypt) {
    AesNiEncryptCbc(portable_.encryption_keys(), chain, blocks);
  } else {
    AesNiDecryptCbc(portable_.decryption_keys(), chain, blocks);
  }
}

void Aes::CryptCounter32(AesBlock& counter, MutableBytes blocks) const {
  if (accelerated_) return AesNiCryptCounter32(portable_.encryption_keys(), counter, blocks);
  std::uint8_t* const number = &counter[kCounterOffset];
  AesBlock keystream;
  for (; !blocks.empty(); blocks = blocks.subspan(kAesBlockSize)) {
    keystream = counter;
    portable_.EncryptBlock(keystream);
    XorInto(blocks.first(kAesBlockSize), keystream);
    // The sum wraps within 32 bits: ff ff ff ff becomes zero and the twelve bytes before it stay.
    StoreBigEndian(number, LoadBigEndian<std::uint32_t>(number) + 1);
  }
}

}  // namespace corvane
