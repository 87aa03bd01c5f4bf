/*
 * Supplies the block function that MdHash runs for RIPEMD-160. Two lines of eighty steps start
 * from the same chaining words and read the same block, each with its own word order, functions
 * and constants. Compress then adds both results to the starting words, shifted against each
 * other.
 */
#include "crypto/hash/ripemd160.h"

#include <cstddef>

namespace corvane {
namespace {

constexpr std::size_t kRoundCount = 5;
constexpr std::size_t kStepCount = kRoundCount * kWordsPerBlock;

// Leads from one round's order of the words to the next one's.
constexpr BlockWords<std::uint8_t> kRho = {7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 2, 14, 11, 8};

// By round and by word of the block, for both lines.
constexpr BlockWords<std::uint8_t> kShifts[kRoundCount] = {
    {11, 14, 15, 12, 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8},
    {12, 13, 11, 15, 6, 9, 9, 7, 12, 15, 11, 13, 7, 8, 7, 7},
    {13, 15, 14, 11, 7, 7, 6, 8, 13, 14, 13, 12, 5, 5, 6, 9},
    {14, 11, 12, 14, 8, 6, 5, 5, 15, 12, 15, 14, 9, 9, 8, 6},
    {15, 12, 13, 13, 9, 5, 8, 6, 14, 11, 12, 11, 8, 6, 5, 5},
};

using WordOrder = std::array<std::uint8_t, kStepCount>;

// Step i of the first round reads the word first + i * stride, modulo 16.
constexpr WordOrder MakeWordOrder(std::size_t first, std::size_t stride) {
  WordOrder order{};
  for (std::size_t i = 0; i < kStepCount; ++i) {
    // The right line starts with words 5, 14, 7, 0, as 5 + 2 * 9 = 23 wraps to 7. Its second round
    // maps these through kRho and begins with 6, 11, 3, 7.
    order[i] = i < kWordsPerBlock ? (first + i * stride) % kWordsPerBlock
                                  : kRho[order[i - kWordsPerBlock]];
  }
  return order;
}

// One of the two computations that run side by side.
struct Line {
  WordOrder word_order;
  std::array<int, kRoundCount> functions;
  std::array<std::uint32_t, kRoundCount> constants;
};

constexpr Line kLeft = {
    MakeWordOrder(0, 1), {1, 2, 3, 4, 5}, {0, 0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xa953fd4e}};
constexpr Line kRight = {
    MakeWordOrder(5, 9), {5, 4, 3, 2, 1}, {0x50a28be6, 0x5c4dd124, 0x6d703ef3, 0x7a6d76e9, 0}};

// `function` runs from 1 to 5; the last return serves 5. The right line uses the same functions as
// the left in reverse order.
constexpr std::uint32_t Mix(int function, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  if (function == 1) return Parity(x, y, z);
  if (function == 2) return Choose(x, y, z);
  if (function == 3) return (x | ~y) ^ z;
  if (function == 4) return Choose(z, x, y);
  return x ^ (y | ~z);
}

// The line is a template argument, so its tables are constants within each instance.
template <const Line& kLine>
Ripemd160Words RunLine(Ripemd160Words working, const BlockWords<std::uint32_t>& block) {
#pragma GCC unroll 80
  for (std::size_t step = 0; step < kStepCount; ++step) {
    const std::size_t round = step / kWordsPerBlock;
    const std::size_t word = kLine.word_order[step];
    const auto [a, b, c, d, e] = working;
    const std::uint32_t sum =
        a + block[word] + kLine.constants[round] + Mix(kLine.functions[round], b, c, d);
    // The shift is looked up by the word read, not by the step, which lets both lines share one
    // table. The right line's second step reads word 14 and rotates by 9. Then e is added, after
    // the rotation.
    working = {e, std::rotl(sum, kShifts[round][word]) + e, b, std::rotl(c, 10), d};
  }
  return working;
}

Ripemd160Words Compress(const Ripemd160Words& start, const BlockWords<std::uint32_t>& block) {
  const Ripemd160Words left = RunLine<kLeft>(start, block);
  const Ripemd160Words right = RunLine<kRight>(start, block);
  // Result word i adds start word i + 1, left word i + 2 and right word i + 3, all modulo 5.
  return {start[1] + left[2] + right[3], start[2] + left[3] + right[4],
          start[3] + left[4] + right[0], start[4] + left[0] + right[1],
          start[0] + left[1] + right[2]};
}

}  // namespace

void Ripemd160Transform(Ripemd160Words& words, ByteView blocks) {
  CompressBlocks<std::endian::little>(words, blocks, Compress);
}

}  // namespace corvane
