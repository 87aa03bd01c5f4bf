#include "crypto/cipher/cast128.h"

#include <algorithm>
#include <bit>

#include "crypto/cipher/byte_math.h"
#include "crypto/cipher/cast128_tables.h"
#include "crypto/cipher/word_pair.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxShortKeySize = 10;
constexpr std::size_t kShortKeyRounds = 12;

// The key schedule (RFC 2144, section 2.4) goes to and fro between two arrays, x and z.
using KeyBytes = SecretArray<std::uint8_t, 16>;

// The places of the bytes that go into S5 to S8, and of a fifth.
using Taps = std::uint8_t[5];

// How one array is made from the other, word by word: from the word at `start`, and the taps. The
// first four taps read the new array as soon as it has a word; the fifth always reads the old one.
struct Step {
  std::uint8_t start;
  Taps taps;
};

constexpr Step kZFromX[] = {
    {0x0, {0xD, 0xF, 0xC, 0xE, 0x8}},
    {0x8, {0x0, 0x2, 0x1, 0x3, 0xA}},
    {0xC, {0x7, 0x6, 0x5, 0x4, 0x9}},
    {0x4, {0xA, 0x9, 0xB, 0x8, 0xB}},
};

constexpr Step kXFromZ[] = {
    {0x8, {0x5, 0x7, 0x4, 0x6, 0x0}},
    {0x0, {0x0, 0x2, 0x1, 0x3, 0x2}},
    {0x4, {0x7, 0x6, 0x5, 0x4, 0x1}},
    {0xC, {0xA, 0x9, 0xB, 0x8, 0x3}},
};

// Four subkeys are read from z, the next four from x, and so on.
constexpr Taps kSubkeyTaps[] = {
    {0x8, 0x9, 0x7, 0x6, 0x2}, {0xA, 0xB, 0x5, 0x4, 0x6}, {0xC, 0xD, 0x3, 0x2, 0x9},
    {0xE, 0xF, 0x1, 0x0, 0xC}, {0x3, 0x2, 0xC, 0xD, 0x8}, {0x1, 0x0, 0xE, 0xF, 0xD},
    {0x7, 0x6, 0x8, 0x9, 0x3}, {0x5, 0x4, 0xA, 0xB, 0x7}, {0x3, 0x2, 0xC, 0xD, 0x9},
    {0x1, 0x0, 0xE, 0xF, 0xC}, {0x7, 0x6, 0x8, 0x9, 0x2}, {0x5, 0x4, 0xA, 0xB, 0x6},
    {0x8, 0x9, 0x7, 0x6, 0x3}, {0xA, 0xB, 0x5, 0x4, 0x7}, {0xC, 0xD, 0x3, 0x2, 0x8},
    {0xE, 0xF, 0x1, 0x0, 0xD},
};

std::uint32_t SumOfFourTaps(const KeyBytes& bytes, const Taps& taps) {
  std::uint32_t sum = 0;
  for (std::size_t box = 0; box < 4; ++box) sum ^= kCast128KeyBoxes[box][bytes[taps[box]]];
  return sum;
}

KeyBytes Derive(const KeyBytes& from, const Step (&steps)[4]) {
  KeyBytes to;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& [start, taps] = steps[i];
    const std::uint32_t sum =
        SumOfFourTaps(i == 0 ? from : to, taps) ^ kCast128KeyBoxes[(i + 2) % 4][from[taps[4]]];
    StoreBigEndian(&to[4 * i], LoadBigEndian<std::uint32_t>(&from[start]) ^ sum);
  }
  return to;
}

}  // namespace

void Cast128::SetKey(ByteView key) {
  rounds_ = key.size() <= kMaxShortKeySize ? kShortKeyRounds : kMaxRounds;
  KeyBytes bytes;
  std::ranges::copy(key, bytes.begin());
  for (std::size_t i = 0; i < subkeys_.size(); ++i) {
    if (i % 4 == 0) bytes = Derive(bytes, i % 8 == 0 ? kZFromX : kXFromZ);
    const Taps& taps = kSubkeyTaps[i % kMaxRounds];
    subkeys_[i] = SumOfFourTaps(bytes, taps) ^ kCast128KeyBoxes[i % 4][bytes[taps[4]]];
  }
}

inline std::uint32_t Cast128::RoundFunction(std::size_t round, std::uint32_t half) const {
  const std::uint32_t mask = subkeys_[round];
  const std::size_t type = round % 3;
  const std::uint32_t masked = type == 0 ? mask + half : type == 1 ? mask ^ half : mask - half;
  const std::uint32_t input = std::rotl(masked, subkeys_[kMaxRounds + round] % 32);
  const auto box = [&](std::size_t i) { return kCast128RoundBoxes[i][ByteOf(input, 3 - i)]; };
  if (type == 0) return ((box(0) ^ box(1)) - box(2)) + box(3);
  if (type == 1) return ((box(0) - box(1)) + box(2)) ^ box(3);
  return ((box(0) + box(1)) ^ box(2)) - box(3);
}

void Cast128::EncryptBlock(MutableBytes block) const {
  auto [left, right] = WordPair::Load(block);
  for (std::size_t round = 0; round < rounds_; round += 2) {
    left ^= RoundFunction(round, right);
    right ^= RoundFunction(round + 1, left);
  }
  WordPair{right, left}.Store(block);
}

void Cast128::DecryptBlock(MutableBytes block) const {
  auto [left, right] = WordPair::Load(block);
  for (std::size_t round = rounds_; round > 0; round -= 2) {
    left ^= RoundFunction(round - 1, right);
    right ^= RoundFunction(round - 2, left);
  }
  WordPair{right, left}.Store(block);
}

}  // namespace corvane
