// The TEA family. Keys have 16 bytes, and all words are big-endian.

#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/secret_array.h"
#include "crypto/cipher/block_cipher.h"

namespace corvane {

class TeaFamily : public BlockCipher {
 public:
  void SetKey(ByteView key) final;

 protected:
  // Word `index` of the key, repeated without end.
  std::uint32_t KeyWord(std::size_t index) const { return key_[index % key_.size()]; }

 private:
  SecretArray<std::uint32_t, 4> key_;
};

// Blocks of 8 bytes, and 64 cycles where 32 are usual.
class Tea final : public TeaFamily {
 public:
  void EncryptBlock(MutableBytes block) const override;
  void DecryptBlock(MutableBytes block) const override;

 private:
  std::uint32_t Mix(std::uint32_t half, std::uint32_t sum, std::size_t first_key) const;
};

// Blocks of 8 bytes, and 64 cycles where 32 are usual.
class Xtea final : public TeaFamily {
 public:
  // How a round combines the shifts of a half, h.
  enum class Grouping {
    kSumFirst,   // (h << 4) ^ ((h >> 5) + h)
    kPublished,  // ((h << 4) ^ (h >> 5)) + h
  };

  explicit Xtea(Grouping grouping = Grouping::kSumFirst) : grouping_(grouping) {}

  void EncryptBlock(MutableBytes block) const override;
  void DecryptBlock(MutableBytes block) const override;

 private:
  std::uint32_t Mix(std::uint32_t half, std::uint32_t sum, std::size_t key_index) const;

  Grouping grouping_;
};

// Corrected block TEA. A block is any number of words from two on.
class Xxtea final : public TeaFamily {
 public:
  void EncryptBlock(MutableBytes block) const override;
  void DecryptBlock(MutableBytes block) const override;

 private:
  std::uint32_t Mix(ByteView block, std::size_t index, std::uint32_t sum) const;
};

}  // namespace corvane
