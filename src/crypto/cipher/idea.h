/*
 * Declares a block cipher that keeps a separate subkey schedule for each direction, both filled by
 * SetKey, so that the block calls only read them.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/secret_array.h"
#include "crypto/cipher/block_cipher.h"

namespace corvane {

// IDEA, with a key of 16 bytes and blocks of 8.
class Idea final : public BlockCipher {
 public:
  void SetKey(ByteView key) override;
  void EncryptBlock(MutableBytes block) const override;
  void DecryptBlock(MutableBytes block) const override;

 private:
  static constexpr std::size_t kRounds = 8;
  // Four are mixed in and two feed the multiplications; with four for the output, 8 * 6 + 4 = 52.
  static constexpr std::size_t kKeysPerRound = 6;
  using Subkeys = SecretArray<std::uint16_t, kRounds * kKeysPerRound + 4>;

  static void Crypt(const Subkeys& subkeys, MutableBytes block);
  void InvertKeys();

  Subkeys encryption_keys_;
  Subkeys decryption_keys_;
};

}  // namespace corvane
