#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/bytes.h"
#include "core/secret_array.h"
#include "crypto/cipher/block_cipher.h"

namespace corvane {

// Rijndael with keys and blocks of 16, 24 or 32 bytes each. With blocks of 16 bytes it is the
// portable form of AES (FIPS 197).
class Rijndael final : public BlockCipher {
 public:
  // One more round key than there are rounds, each as long as a block. A word is a column, with
  // its first row in the lowest byte.
  using RoundKeys = std::span<const std::uint32_t>;

  explicit Rijndael(std::size_t block_size) : columns_(block_size / sizeof(std::uint32_t)) {}

  void SetKey(ByteView key) override;
  void EncryptBlock(MutableBytes block) const override;
  void DecryptBlock(MutableBytes block) const override;

  RoundKeys encryption_keys() const { return {encryption_keys_.data(), KeyWords()}; }

  // Those of the equivalent inverse cipher (FIPS 197, section 5.3.5), in the order of their use.
  RoundKeys decryption_keys() const { return {decryption_keys_.data(), KeyWords()}; }

 private:
  static constexpr std::size_t kMaxColumns = 8;
  static constexpr std::size_t kMaxRounds = 14;

  std::size_t KeyWords() const { return (rounds_ + 1) * columns_; }
  void ExpandKey(ByteView key);
  void InvertKeys();

  std::size_t columns_;
  std::size_t rounds_ = kMaxRounds;
  SecretArray<std::uint32_t, (kMaxRounds + 1) * kMaxColumns> encryption_keys_;
  SecretArray<std::uint32_t, (kMaxRounds + 1) * kMaxColumns> decryption_keys_;
};

}  // namespace corvane
