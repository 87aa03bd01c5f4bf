/*
 * Runs the SHA-1 compression over whole blocks and updates the five chaining words in place. Each
 * transform first checks for the SHA instructions and hands the work over if the processor has
 * them. Otherwise the blocks, read as big-endian words, go through the portable Compress.
 */
#include "crypto/hash/sha1.h"

#include <cstddef>

#include "crypto/hash/sha_x86.h"

namespace corvane {
namespace {

constexpr std::array<std::uint32_t, 4> kStageConstants = {0x5a827999, 0x6ed9eba1, 0x8f1bbcdc,
                                                          0xca62c1d6};
constexpr std::size_t kRoundsPerStage = 20;
constexpr std::size_t kRoundCount = kRoundsPerStage * kStageConstants.size();

// Stages 1 and 3 both use Parity and differ only in their constants.
constexpr std::uint32_t Mix(std::size_t stage, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  if (stage == 0) return Choose(x, y, z);
  if (stage == 2) return Majority(x, y, z);
  return Parity(x, y, z);
}

// The block serves as a window on the last sixteen words of the message schedule.
Sha1Words Compress(const Sha1Words& start, BlockWords<std::uint32_t>& block) {
  const auto w = [&block](std::size_t t) -> std::uint32_t& { return block[t % kWordsPerBlock]; };
  Sha1Words working = start;
#pragma GCC unroll 80
  for (std::size_t t = 0; t < kRoundCount; ++t) {
    // The slot for w(t) still holds w(t - 16), so it must be read before it is overwritten. For t
    // = 16 the slots read are 13, 8, 2 and 0, and the result lands in slot 0.
    if (t >= kWordsPerBlock) w(t) = std::rotl(w(t - 3) ^ w(t - 8) ^ w(t - 14) ^ w(t - 16), 1);
    const std::size_t stage = t / kRoundsPerStage;
    const auto [a, b, c, d, e] = working;
    const std::uint32_t sum = e + w(t) + kStageConstants[stage] + Mix(stage, b, c, d);
    working = {sum + std::rotl(a, 5), a, std::rotl(b, 30), c, d};
  }
  // Without the start added back, the rounds could be run backwards.
  return AddWords(start, working);
}

}  // namespace

void Sha1Transform(Sha1Words& words, ByteView blocks) {
  if (HasShaInstructions()) return Sha1TransformX86(words, blocks);
  CompressBlocks<std::endian::big>(words, blocks, Compress);
}

// The portable rounds gain nothing from a second message beside them.
void Sha1TransformPair(Sha1Words& first, ByteView first_blocks, Sha1Words& second,
                       ByteView second_blocks) {
  if (HasShaInstructions()) return Sha1TransformX86Pair(first, first_blocks, second, second_blocks);
  Sha1Transform(first, first_blocks);
  Sha1Transform(second, second_blocks);
}

}  // namespace corvane
