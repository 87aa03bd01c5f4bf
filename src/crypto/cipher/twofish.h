#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/secret_array.h"
#include "crypto/cipher/block_cipher.h"
#include "crypto/cipher/word_pair.h"

namespace corvane {

// Twofish, with blocks of 16 bytes. A key of 16 to 32 bytes is filled up with zeros to 16, 24
// or 32.
class Twofish final : public BlockCipher {
 public:
  void SetKey(ByteView key) override;
  void EncryptBlock(MutableBytes block) const override;
  void DecryptBlock(MutableBytes block) const override;

 private:
  static constexpr std::size_t kRounds = 16;
  static constexpr std::size_t kWhiteningKeys = 8;

  std::uint32_t G(std::uint32_t word) const;
  WordPair RoundFunction(std::size_t round, std::uint32_t first, std::uint32_t second) const;

  SecretArray<std::uint32_t, kWhiteningKeys + 2 * kRounds> subkeys_;
  SecretArray<std::uint32_t, 4 * 256> boxes_;  // Keyed, and multiplied by the MDS matrix.
};

}  // namespace corvane
