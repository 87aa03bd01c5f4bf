/*
 * Supplies the block function that MdHash runs for MD4: three rounds of sixteen steps, driven by a
 * table, over four chaining words.
 */
#include "crypto/hash/md4.h"

#include <cstddef>

namespace corvane {
namespace {

struct Round {
  std::uint32_t (*mix)(std::uint32_t, std::uint32_t, std::uint32_t);
  std::uint32_t constant;
  // Used in turn, starting again every four steps: step 5 rotates by shifts[1].
  std::array<int, 4> shifts;
  std::array<std::uint8_t, kWordsPerBlock> word_order;
};

constexpr Round kRounds[] = {
    {Choose, 0, {3, 7, 11, 19}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {Majority, 0x5a827999, {3, 5, 9, 13}, {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}},
    {Parity, 0x6ed9eba1, {3, 9, 11, 15}, {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15}},
};

Md4Words Compress(const Md4Words& start, const BlockWords<std::uint32_t>& block) {
  Md4Words working = start;
  for (const Round& round : kRounds) {
    for (std::size_t step = 0; step < kWordsPerBlock; ++step) {
      const auto [a, b, c, d] = working;
      const std::uint32_t sum =
          a + round.mix(b, c, d) + block[round.word_order[step]] + round.constant;
      // The new word takes the place of b and the others move on by one, so four steps replace all
      // four.
      working = {d, std::rotl(sum, round.shifts[step % round.shifts.size()]), b, c};
    }
  }
  // Adding the starting words keeps the block function from being run backwards step by step.
  return AddWords(start, working);
}

}  // namespace

void Md4Transform(Md4Words& words, ByteView blocks) {
  CompressBlocks<std::endian::little>(words, blocks, Compress);
}

}  // namespace corvane
