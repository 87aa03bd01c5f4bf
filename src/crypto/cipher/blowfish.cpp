/*
 * Encrypts and decrypts with one Feistel network, Crypt, which differs between the directions only
 * in the order of the subkeys. SetKey uses the same network to derive its tables, so it has to run
 * before any block.
 */
#include "crypto/cipher/blowfish.h"

#include <algorithm>
#include <span>

#include "crypto/cipher/blowfish_tables.h"
#include "crypto/cipher/byte_math.h"

namespace corvane {

std::uint32_t Blowfish::RoundFunction(std::uint32_t half) const {
  // Box 0 takes the most significant byte: 0x01020304 reads the entries 1, 256 + 2, 512 + 3 and
  // 768 + 4.
  const auto box = [&](std::size_t index) { return boxes_[256 * index + ByteOf(half, 3 - index)]; };
  return ((box(0) + box(1)) ^ box(2)) + box(3);
}

template <CipherDirection kDirection>
WordPair Blowfish::Crypt(WordPair block) const {
  const auto subkey = [&](std::size_t index) {
    return subkeys_[kDirection == CipherDirection::kEncrypt ? index : kRounds + 1 - index];
  };
  block.left ^= subkey(0);
  for (std::size_t round = 1; round < kRounds; round += 2) {
    block.right ^= subkey(round) ^ RoundFunction(block.left);
    block.left ^= subkey(round + 1) ^ RoundFunction(block.right);
  }
  return {block.right ^ subkey(kRounds + 1), block.left};
}

void Blowfish::SetKey(ByteView key) {
  std::ranges::copy(kBlowfishInitialSubkeys, subkeys_.begin());
  std::ranges::copy(kBlowfishInitialBoxes, boxes_.begin());
  for (std::size_t i = 0; i < 4 * subkeys_.size(); ++i) {
    // Repeats the key over all 72 bytes of the subkeys. With a key of three bytes, the second word
    // is mixed with key bytes 1, 2, 0 and 1. The key must not be empty, as its size is the
    // divisor.
    subkeys_[i / 4] ^= std::uint32_t{key[i % key.size()]} << (24 - 8 * (i % 4));
  }

  WordPair block;
  const auto replace = [&](std::span<std::uint32_t> words) {
    for (std::size_t i = 0; i < words.size(); i += 2) {
      block = Crypt<CipherDirection::kEncrypt>(block);
      words[i] = block.left;
      words[i + 1] = block.right;
    }
  };
  // The order counts: each encryption already uses the words replaced before it, and `block` runs
  // on from the subkeys into the boxes.
  replace(subkeys_);
  replace(boxes_);
}

void Blowfish::EncryptBlock(MutableBytes block) const {
  Crypt<CipherDirection::kEncrypt>(WordPair::Load(block)).Store(block);
}

void Blowfish::DecryptBlock(MutableBytes block) const {
  Crypt<CipherDirection::kDecrypt>(WordPair::Load(block)).Store(block);
}

}  // namespace corvane
