/*
 * Runs the SHA-2 compression over whole blocks. One Compress template serves both word sizes, and
 * a parameter struct gives it the word type, the round constants and the sigma distances. The
 * 32-bit transform prefers the SHA instructions when the processor has them, while the 64-bit one
 * always takes the portable rounds.
 */
#include "crypto/hash/sha2.h"

#include <cstddef>

#include "crypto/hash/sha2_constants.h"
#include "crypto/hash/sha_x86.h"

namespace corvane {
namespace {

// The distances of the four sigma functions (FIPS 180-4, 4.1.2 and 4.1.3).
using Distances = std::array<int, 3>;

struct Sha256Parameters {
  using Word = std::uint32_t;
  // Compress takes its number of rounds from the length of this table: 64 here and 80 for SHA-512.
  static constexpr const auto& kRoundConstants = kSha256RoundConstants;
  static constexpr Distances kBigSigma0 = {2, 13, 22};
  static constexpr Distances kBigSigma1 = {6, 11, 25};
  static constexpr Distances kSmallSigma0 = {7, 18, 3};
  static constexpr Distances kSmallSigma1 = {17, 19, 10};
};

struct Sha512Parameters {
  using Word = std::uint64_t;
  static constexpr const auto& kRoundConstants = kSha512RoundConstants;
  static constexpr Distances kBigSigma0 = {28, 34, 39};
  static constexpr Distances kBigSigma1 = {14, 18, 41};
  static constexpr Distances kSmallSigma0 = {1, 8, 7};
  static constexpr Distances kSmallSigma1 = {19, 61, 6};
};

template <Distances kBy, typename Word>
constexpr Word BigSigma(Word x) {
  return std::rotr(x, kBy[0]) ^ std::rotr(x, kBy[1]) ^ std::rotr(x, kBy[2]);
}

// The third distance is a shift and not a rotation, so the bits it pushes out are lost.
template <Distances kBy, typename Word>
constexpr Word SmallSigma(Word x) {
  return std::rotr(x, kBy[0]) ^ std::rotr(x, kBy[1]) ^ (x >> kBy[2]);
}

// The block serves as a window on the last sixteen words of the message schedule.
template <typename Sha, typename Word = typename Sha::Word>
std::array<Word, 8> Compress(const std::array<Word, 8>& start, BlockWords<Word>& block) {
  const auto w = [&block](std::size_t t) -> Word& { return block[t % kWordsPerBlock]; };
  constexpr std::size_t kRoundCount = Sha::kRoundConstants.size();
  std::array<Word, 8> working = start;
#pragma GCC unroll 80
  for (std::size_t t = 0; t < kRoundCount; ++t) {
    if (t >= kWordsPerBlock) {
      // The slot already holds w(t - 16), the last term of the sum, hence the addition in place.
      // For t = 16 the other terms come from slots 1, 9 and 14, and the result replaces slot 0.
      w(t) += SmallSigma<Sha::kSmallSigma0>(w(t - 15)) + w(t - 7) +
              SmallSigma<Sha::kSmallSigma1>(w(t - 2));
    }
    const auto [a, b, c, d, e, f, g, h] = working;
    const Word t1 =
        h + Sha::kRoundConstants[t] + w(t) + Choose(e, f, g) + BigSigma<Sha::kBigSigma1>(e);
    const Word t2 = BigSigma<Sha::kBigSigma0>(a) + Majority(a, b, c);
    // Only a and e receive new values; the other six words move down one place.
    working = {t1 + t2, a, b, c, d + t1, e, f, g};
  }
  return AddWords(start, working);
}

}  // namespace

void Sha256Transform(Sha256Words& words, ByteView blocks) {
  if (HasShaInstructions()) return Sha256TransformX86(words, blocks);
  CompressBlocks<std::endian::big>(words, blocks, Compress<Sha256Parameters>);
}

void Sha512Transform(Sha512Words& words, ByteView blocks) {
  CompressBlocks<std::endian::big>(words, blocks, Compress<Sha512Parameters>);
}

}  // namespace corvane
