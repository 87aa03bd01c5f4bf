/*
 * Declares Blowfish as a BlockCipher whose two tables both come from the key, so that SetKey must
 * precede the const block methods.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/secret_array.h"
#include "crypto/cipher/block_cipher.h"
#include "crypto/cipher/word_pair.h"

namespace corvane {

// Blowfish, with a key of 1 to 56 bytes and blocks of 8.
class Blowfish final : public BlockCipher {
 public:
  void SetKey(ByteView key) override;
  void EncryptBlock(MutableBytes block) const override;
  void DecryptBlock(MutableBytes block) const override;

 private:
  static constexpr std::size_t kRounds = 16;

  std::uint32_t RoundFunction(std::uint32_t half) const;

  template <CipherDirection kDirection>
  WordPair Crypt(WordPair block) const;

  // One for each round, and two more for whitening.
  SecretArray<std::uint32_t, kRounds + 2> subkeys_;
  // Four boxes in a row, box i from 256 * i on.
  SecretArray<std::uint32_t, 4 * 256> boxes_;
};

}  // namespace corvane
