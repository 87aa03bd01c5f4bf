#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/secret_array.h"
#include "crypto/cipher/block_cipher.h"
#include "crypto/cipher/rijndael.h"

namespace corvane {

inline constexpr std::size_t kAesBlockSize = 16;
using AesBlock = SecretArray<std::uint8_t, kAesBlockSize>;

// AES with a key of 16, 24 or 32 bytes. Setting the key chooses the processor's instructions if it
// has them.
class Aes final : public BlockCipher {
 public:
  // Where the number that CryptCounter32 counts with lies in its block.
  static constexpr std::size_t kCounterOffset = kAesBlockSize - sizeof(std::uint32_t);

  void SetKey(ByteView key) override;
  void EncryptBlock(MutableBytes block) const override;
  void DecryptBlock(MutableBytes block) const override;

  // These work in place on whole blocks, and leave `chain` or `counter` ready for the next ones.
  void CryptCbc(CipherDirection direction, AesBlock& chain, MutableBytes blocks) const;

  // Counts in the last four bytes alone, big-endian, and wraps around there.
  void CryptCounter32(AesBlock& counter, MutableBytes blocks) const;

 private:
  Rijndael portable_{kAesBlockSize};
  bool accelerated_ = false;
};

}  // namespace corvane
