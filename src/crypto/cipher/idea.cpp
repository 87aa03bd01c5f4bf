/*
 * Expands a 16-byte key into two schedules of 16-bit subkeys and runs both directions of the
 * cipher through one routine. SetKey fills the encryption schedule and then derives the decryption
 * schedule from it, so it has to come before the first block. Encrypting and decrypting differ
 * only in the schedule they hand to Crypt, which changes the block in place.
 */
#include "crypto/cipher/idea.h"

#include <array>
#include <utility>

namespace corvane {
namespace {

using Word = std::uint16_t;

constexpr std::size_t kKeyWords = 8;

// Modulo 2^16 + 1, where 0 stands for 2^16.
Word Multiply(Word a, Word b) {
  // Maps 0 to 65536 and leaves other values alone, because 0 - 1 wraps to 65535. Multiply(0, 0) is
  // 2^32 mod 65537, which is 1.
  const auto widen = [](Word word) { return std::uint64_t{static_cast<Word>(word - 1)} + 1; };
  return static_cast<Word>(widen(a) * widen(b) % 0x10001);
}

// By Fermat's little theorem: the power 2^16 - 1.
Word IdeaMulInverse(Word word) {
  Word power = 1;
  for (int bit = 0; bit < 16; ++bit) power = Multiply(Multiply(power, power), word);
  return power;
}

// Begins every round, and is all of the output transformation.
void MixInKeys(std::array<Word, 4>& words, const Word* keys) {
  words[0] = Multiply(words[0], keys[0]);
  words[1] += keys[1];
  words[2] += keys[2];
  words[3] = Multiply(words[3], keys[3]);
}

}  // namespace

void Idea::SetKey(ByteView key) {
  for (std::size_t i = 0; i < kKeyWords; ++i) {
    encryption_keys_[i] = LoadBigEndian<Word>(&key[2 * i]);
  }
  // Each eight words are the eight before, rotated left by 25 bits: one word and nine bits.
  for (std::size_t i = kKeyWords; i < encryption_keys_.size(); ++i) {
    // The start of the previous group: word 14 is made from words 7 and 0.
    const Word* const before = &encryption_keys_[i - i % kKeyWords - kKeyWords];
    encryption_keys_[i] = (before[(i + 1) % kKeyWords] << 9) | (before[(i + 2) % kKeyWords] >> 7);
  }
  InvertKeys();
}

void Idea::EncryptBlock(MutableBytes block) const { Crypt(encryption_keys_, block); }

void Idea::DecryptBlock(MutableBytes block) const { Crypt(decryption_keys_, block); }

void Idea::Crypt(const Subkeys& subkeys, MutableBytes block) {
  std::array<Word, 4> words;
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = LoadBigEndian<Word>(&block[2 * i]);
  const Word* keys = subkeys.data();
  for (std::size_t round = 0; round < kRounds; ++round, keys += kKeysPerRound) {
    MixInKeys(words, keys);
    const Word first = Multiply(words[0] ^ words[2], keys[4]);
    const Word second = Multiply((words[1] ^ words[3]) + first, keys[5]);
    const Word sum = first + second;
    // Words 0 and 2 take the same value, as do 1 and 3, so their XORs survive and decryption can
    // compute `first` and `second` again.
    words[0] ^= second;
    words[1] ^= sum;
    words[2] ^= second;
    words[3] ^= sum;
    if (round + 1 < kRounds) std::swap(words[1], words[2]);
  }
  MixInKeys(words, keys);
  for (std::size_t i = 0; i < words.size(); ++i) StoreBigEndian(&block[2 * i], words[i]);
}

void Idea::InvertKeys() {
  for (std::size_t round = 0; round <= kRounds; ++round) {
    const Word* const from = &encryption_keys_[(kRounds - round) * kKeysPerRound];
    Word* const to = &decryption_keys_[round * kKeysPerRound];
    to[0] = IdeaMulInverse(from[0]);
    to[1] = -from[1];
    to[2] = -from[2];
    to[3] = IdeaMulInverse(from[3]);
    // The last group inverts encryption keys 0 to 3, so there is no pair before it to copy and no
    // exchange to allow for.
    if (round == kRounds) break;
    // Crypt exchanges the middle words between rounds, so the additive keys of the inner groups
    // change places.
    if (round > 0) std::swap(to[1], to[2]);
    to[4] = from[-2];
    to[5] = from[-1];
  }
}

}  // namespace corvane
