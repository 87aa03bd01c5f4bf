/*
 * Computes GHASH over a stream of bytes. Input is XORed into the running hash, which is multiplied
 * by the key at the end of each block. The key setup fills the table for one of two ways to
 * multiply, and AddBlocks later follows the same choice, so a key must be set before any data.
 */
#include "crypto/cipher/ghash.h"

#include <algorithm>
#include <array>
#include <ranges>

#include "crypto/cpu_features.h"

namespace corvane {
namespace {

// x^128 = 1 + x + x^2 + x^7, as the high half of an element.
constexpr std::uint64_t kReduction = std::uint64_t{0xE1} << 56;

// What the four bits come to that a multiplication by x^4 pushes out.
constexpr auto kNibbleReductions = [] {
  std::array<std::uint64_t, 16> reductions = {};
  for (std::size_t nibble = 0; nibble < reductions.size(); ++nibble) {
    for (int bit = 0; bit < 4; ++bit) {
      // The lowest bit stands for x^127, which becomes x^131, or x^3 times x^128; hence the shift
      // by 3.
      if (((nibble >> bit) & 1) != 0) reductions[nibble] ^= kReduction >> (3 - bit);
    }
  }
  return reductions;
}();

}  // namespace

void Ghash::SetKey(const AesBlock& key) {
  accelerated_ = UsableCpuFeatures().pclmul && UsableCpuFeatures().ssse3;
  if (accelerated_) {
    ClmulGhashSetKey(key, powers_);
  } else {
    BuildMultiples(key);
  }
  Reset();
}

void Ghash::Reset() {
  hash_.fill(0);
  partial_size_ = 0;
}

void Ghash::Add(ByteView bytes) {
  while (!bytes.empty()) {
    std::size_t count = bytes.size() - bytes.size() % kAesBlockSize;
    // Whole blocks go in one call, so that the accelerated code can group them. With 10 bytes
    // waiting, 40 more are split into 6, 32 and 2.
    if (partial_size_ == 0 && count > 0) {
      AddBlocks(bytes.first(count));
    } else {
      count = std::min(bytes.size(), kAesBlockSize - partial_size_);
      XorInto(MutableBytes(hash_).subspan(partial_size_, count), bytes);
      partial_size_ += count;
      if (partial_size_ == kAesBlockSize) Pad();
    }
    bytes = bytes.subspan(count);
  }
}

void Ghash::Pad() {
  static constexpr std::uint8_t kZeroBlock[kAesBlockSize] = {};
  // The waiting bytes are already in hash_, so adding zeros just does the multiplication that is
  // due. On a block boundary nothing happens.
  if (partial_size_ > 0) AddBlocks(kZeroBlock);
  partial_size_ = 0;
}

AesBlock Ghash::Finish(std::uint64_t first_size, std::uint64_t second_size) {
  Pad();
  std::uint8_t sizes[kAesBlockSize];
  StoreBigEndian(&sizes[0], 8 * first_size);
  StoreBigEndian(&sizes[8], 8 * second_size);
  AddBlocks(sizes);
  return hash_;
}

void Ghash::BuildMultiples(const AesBlock& key) {
  Element power = {LoadBigEndian<std::uint64_t>(&key[0]), LoadBigEndian<std::uint64_t>(&key[8])};
  multiples_.fill({});
  // The top bit of a nibble is the lowest power, so entry 8 is the key, entry 4 the key times x,
  // and entry 12 their sum.
  for (std::size_t bit = multiples_.size() / 2; bit > 0; bit /= 2) {
    for (std::size_t nibble = 0; nibble < multiples_.size(); ++nibble) {
      if ((nibble & bit) == 0) continue;
      multiples_[nibble].high ^= power.high;
      multiples_[nibble].low ^= power.low;
    }
    // Multiplying by x shifts right, and a bit that falls out of `low` comes back as the
    // reduction.
    power = {(power.high >> 1) ^ (kReduction * (power.low & 1)),
             (power.low >> 1) | (power.high << 63)};
  }
}

void Ghash::AddBlocks(ByteView blocks) {
  if (accelerated_) return ClmulGhashAddBlocks(powers_, hash_, blocks);
  for (; !blocks.empty(); blocks = blocks.subspan(kAesBlockSize)) {
    XorInto(hash_, blocks);
    GcmMultiplyH();
  }
}

// Horner's rule, four bits at a time from the highest powers of x down.
void Ghash::GcmMultiplyH() {
  Element product = {};
  const auto add_nibble = [&](unsigned nibble) {
    const Element& multiple = multiples_[nibble];
    product = {(product.high >> 4) ^ kNibbleReductions[product.low & 0xF] ^ multiple.high,
               ((product.low >> 4) | (product.high << 60)) ^ multiple.low};
  };
  for (const std::uint8_t byte : std::views::reverse(hash_)) {
    // The low nibble holds the higher powers, so it goes first. A hash of 80 followed by zeros is
    // the element 1: the last nibble adds entry 8, and the product is the key.
    add_nibble(byte & 0xF);
    add_nibble(byte >> 4);
  }
  StoreBigEndian(&hash_[0], product.high);
  StoreBigEndian(&hash_[8], product.low);
}

}  // namespace corvane
