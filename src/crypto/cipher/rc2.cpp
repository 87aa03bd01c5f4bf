/*
 * Expands a key into 64 subkeys and encrypts or decrypts blocks of four 16-bit words in place. A
 * block passes through 16 mixing rounds, and twice in between through a mashing step that picks
 * subkeys by the data itself. Decryption takes the rounds, the words and the steps within them
 * backwards with the same subkeys, so a change to one direction needs its mirror in the other.
 */
#include "crypto/cipher/rc2.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

#include "crypto/cipher/rc2_tables.h"

namespace corvane {
namespace {

using Word = std::uint16_t;

constexpr std::size_t kMixingRounds = 16;
constexpr int kRotations[] = {1, 2, 3, 5};

class Block {
 public:
  static constexpr std::size_t kWords = 4;

  explicit Block(ByteView bytes) {
    for (std::size_t i = 0; i < kWords; ++i) words_[i] = LoadLittleEndian<Word>(&bytes[2 * i]);
  }

  void Store(MutableBytes bytes) const {
    for (std::size_t i = 0; i < kWords; ++i) StoreLittleEndian(&bytes[2 * i], words_[i]);
  }

  Word& operator[](std::size_t i) { return words_[i]; }

  // The word that lies `distance` places before word `i`, in a ring.
  Word Before(std::size_t i, std::size_t distance) const { return words_[(i - distance) % kWords]; }

  // What the other words add to word `i` in a mixing round.
  Word Mix(std::size_t i) const {
    // Bit by bit, the word before chooses: where it has a 1 the bit comes from two places back,
    // else from three. Word `i` itself is not read, so decryption can compute the same value.
    return (Before(i, 1) & Before(i, 2)) + (~Before(i, 1) & Before(i, 3));
  }

 private:
  std::array<Word, kWords> words_;
};

// There are five mixing rounds, then six, then five.
bool MashesBefore(std::size_t round) { return round == 5 || round == 11; }

}  // namespace

void Rc2::SetKey(ByteView key) {
  SecretArray<std::uint8_t, 128> bytes;
  const std::size_t size = std::min(key.size(), bytes.size());
  std::copy_n(key.begin(), size, bytes.begin());
  for (std::size_t i = size; i < bytes.size(); ++i) {
    bytes[i] = kRc2Permutation[(bytes[i - 1] + bytes[i - size]) & 0xFF];
  }
  const std::size_t first_effective = bytes.size() - size;
  bytes[first_effective] = kRc2Permutation[bytes[first_effective]];
  // Runs downwards, since each byte depends on the one above it, already replaced. With a key of
  // 16 bytes, byte 112 is replaced first, and then byte 111 comes from bytes 112 and 127.
  for (std::size_t i = first_effective; i-- > 0;) {
    bytes[i] = kRc2Permutation[bytes[i + 1] ^ bytes[i + size]];
  }
  for (std::size_t i = 0; i < subkeys_.size(); ++i) {
    subkeys_[i] = LoadLittleEndian<Word>(&bytes[2 * i]);
  }
}

void Rc2::EncryptBlock(MutableBytes block) const {
  Block words(block);
  for (std::size_t round = 0; round < kMixingRounds; ++round) {
    if (MashesBefore(round)) {
      for (std::size_t i = 0; i < Block::kWords; ++i) {
        // The low six bits of the word before select one of the 64 subkeys.
        words[i] += subkeys_[words.Before(i, 1) % subkeys_.size()];
      }
    }
    for (std::size_t i = 0; i < Block::kWords; ++i) {
      words[i] += subkeys_[Block::kWords * round + i] + words.Mix(i);
      words[i] = std::rotl(words[i], kRotations[i]);
    }
  }
  words.Store(block);
}

void Rc2::DecryptBlock(MutableBytes block) const {
  Block words(block);
  for (std::size_t round = kMixingRounds; round-- > 0;) {
    for (std::size_t i = Block::kWords; i-- > 0;) {
      words[i] = std::rotr(words[i], kRotations[i]);
      // The words above `i` are restored by now and those below are not, just as when this word
      // was encrypted.
      words[i] -= subkeys_[Block::kWords * round + i] + words.Mix(i);
    }
    if (MashesBefore(round)) {
      for (std::size_t i = Block::kWords; i-- > 0;) {
        words[i] -= subkeys_[words.Before(i, 1) % subkeys_.size()];
      }
    }
  }
  words.Store(block);
}

}  // namespace corvane
