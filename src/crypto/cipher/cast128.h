#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/secret_array.h"
#include "crypto/cipher/block_cipher.h"

namespace corvane {

// CAST-128 (RFC 2144), with a key of 5 to 16 bytes and blocks of 8.
class Cast128 final : public BlockCipher {
 public:
  void SetKey(ByteView key) override;
  void EncryptBlock(MutableBytes block) const override;
  void DecryptBlock(MutableBytes block) const override;

 private:
  static constexpr std::size_t kMaxRounds = 16;

  std::uint32_t RoundFunction(std::size_t round, std::uint32_t half) const;

  std::size_t rounds_ = kMaxRounds;
  SecretArray<std::uint32_t, 2 * kMaxRounds> subkeys_;  // Those that mask, then those that rotate.
};

}  // namespace corvane
