/*
 * Implements three related ciphers that add to one word at a time a mix of its neighbours, the key
 * and a running sum. The mix does not read the word it changes, so decryption computes it again
 * and subtracts it, taking the words and sums in reverse. Tea and Xtea load two halves and store
 * them at the end, while Xxtea works directly on the block as a ring of words. SetKey must come
 * first, and the sums wrap at 32 bits.
 */
#include "crypto/cipher/tea.h"

#include "crypto/cipher/word_pair.h"

namespace corvane {
namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9;
constexpr std::uint32_t kCycles = 64;
constexpr std::size_t kWordSize = sizeof(std::uint32_t);

std::uint32_t WordAt(ByteView bytes, std::size_t index) {
  return LoadBigEndian<std::uint32_t>(&bytes[index * kWordSize]);
}

// Short blocks get more cycles: 2 words give 32, 4 give 19, and more than 52 give 6.
std::uint32_t XxteaCycles(std::size_t words) { return 6 + 52 / words; }

}  // namespace

void TeaFamily::SetKey(ByteView key) {
  for (std::size_t i = 0; i < key_.size(); ++i) key_[i] = WordAt(key, i);
}

void Tea::EncryptBlock(MutableBytes block) const {
  WordPair halves = WordPair::Load(block);
  for (std::uint32_t cycle = 1; cycle <= kCycles; ++cycle) {
    // The next line already uses the half changed here, so decryption must undo that one first.
    halves.left += Mix(halves.right, cycle * kDelta, 0);
    halves.right += Mix(halves.left, cycle * kDelta, 2);
  }
  halves.Store(block);
}

void Tea::DecryptBlock(MutableBytes block) const {
  WordPair halves = WordPair::Load(block);
  for (std::uint32_t cycle = kCycles; cycle > 0; --cycle) {
    halves.right -= Mix(halves.left, cycle * kDelta, 2);
    halves.left -= Mix(halves.right, cycle * kDelta, 0);
  }
  halves.Store(block);
}

std::uint32_t Tea::Mix(std::uint32_t half, std::uint32_t sum, std::size_t first_key) const {
  return ((half << 4) + KeyWord(first_key)) ^ (half + sum) ^ ((half >> 5) + KeyWord(first_key + 1));
}

void Xtea::EncryptBlock(MutableBytes block) const {
  WordPair halves = WordPair::Load(block);
  std::uint32_t sum = 0;
  for (std::uint32_t cycle = 0; cycle < kCycles; ++cycle) {
    // KeyWord reduces the index modulo 4, so the two lowest bits of the sum choose here, and its
    // bits 11 and 12 below; in the first cycle those are words 0 and 3.
    halves.left += Mix(halves.right, sum, sum);
    sum += kDelta;
    halves.right += Mix(halves.left, sum, sum >> 11);
  }
  halves.Store(block);
}

void Xtea::DecryptBlock(MutableBytes block) const {
  WordPair halves = WordPair::Load(block);
  // The sum where encryption ended: 64 * kDelta wraps to 0x8DDE6E40.
  std::uint32_t sum = kCycles * kDelta;
  for (std::uint32_t cycle = 0; cycle < kCycles; ++cycle) {
    halves.right -= Mix(halves.left, sum, sum >> 11);
    sum -= kDelta;
    halves.left -= Mix(halves.right, sum, sum);
  }
  halves.Store(block);
}

std::uint32_t Xtea::Mix(std::uint32_t half, std::uint32_t sum, std::size_t key_index) const {
  const std::uint32_t shifts = grouping_ == Grouping::kPublished
                                   ? ((half << 4) ^ (half >> 5)) + half
                                   : (half << 4) ^ ((half >> 5) + half);
  return shifts ^ (sum + KeyWord(key_index));
}

void Xxtea::EncryptBlock(MutableBytes block) const {
  const std::size_t words = block.size() / kWordSize;
  for (std::uint32_t cycle = 1; cycle <= XxteaCycles(words); ++cycle) {
    for (std::size_t i = 0; i < words; ++i) {
      // Stored at once, as the next word's mix has to see the new value; the last word also sees
      // the new word 0.
      StoreBigEndian(&block[i * kWordSize], WordAt(block, i) + Mix(block, i, cycle * kDelta));
    }
  }
}

void Xxtea::DecryptBlock(MutableBytes block) const {
  const std::size_t words = block.size() / kWordSize;
  for (std::uint32_t cycle = XxteaCycles(words); cycle > 0; --cycle) {
    for (std::size_t i = words; i-- > 0;) {
      StoreBigEndian(&block[i * kWordSize], WordAt(block, i) - Mix(block, i, cycle * kDelta));
    }
  }
}

// What its two neighbours add to a word. The block is a ring.
std::uint32_t Xxtea::Mix(ByteView block, std::size_t index, std::uint32_t sum) const {
  const std::size_t last = block.size() / kWordSize - 1;
  const std::uint32_t before = WordAt(block, index == 0 ? last : index - 1);
  const std::uint32_t after = WordAt(block, index == last ? 0 : index + 1);
  // The low two bits of `index`, XORed with bits 2 and 3 of `sum`, choose the word of the key.
  return (((before >> 5) ^ (after << 2)) + ((after >> 3) ^ (before << 4))) ^
         ((sum ^ after) + (KeyWord(index ^ (sum >> 2)) ^ before));
}

}  // namespace corvane
