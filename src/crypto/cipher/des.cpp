/*
 * Encrypts and decrypts blocks of 8 bytes in place with DES and triple DES, and builds DES keys
 * out of 7 raw bytes. The S-boxes and the permutation P are merged at compile time, so a round is
 * eight table lookups. Setting a key fills the round keys, which a block then reads forwards to
 * encrypt and backwards to decrypt, so the key has to be set first. Triple DES chains three such
 * ciphers.
 */
#include "crypto/cipher/des.h"

#include <algorithm>
#include <bit>
#include <ranges>
#include <span>

#include "crypto/cipher/des_tables.h"
#include "crypto/cipher/word_pair.h"

namespace corvane {
namespace {

constexpr std::size_t kBoxCount = 8;
constexpr unsigned kBoxInputMask = 0x3F;
constexpr int kKeyHalfBits = 28;
constexpr std::uint64_t kKeyHalfMask = (1 << kKeyHalfBits) - 1;

// The bits that `choice` names, out of a value of `width` bits.
constexpr std::uint64_t ChooseBits(std::uint64_t value, int width,
                                   std::span<const std::uint8_t> choice) {
  std::uint64_t chosen = 0;
  // The tables count bits from 1 at the most significant end, so bit 1 of 64 is reached by a shift
  // of 63.
  for (const std::uint8_t bit : choice) chosen = (chosen << 1) | ((value >> (width - bit)) & 1);
  return chosen;
}

// What each S-box adds to the result of a round, after the permutation P.
constexpr auto kPermutedBoxes = [] {
  std::array<std::array<std::uint32_t, kBoxInputMask + 1>, kBoxCount> boxes = {};
  for (std::size_t box = 0; box < kBoxCount; ++box) {
    for (unsigned input = 0; input <= kBoxInputMask; ++input) {
      // The outer two of the six bits give the row and the inner four the column: 100101 is row 3,
      // column 2.
      const unsigned row = ((input >> 4) & 2) | (input & 1);
      const std::uint64_t output = kDesBoxes[box][row][(input >> 1) & 0xF];
      // Box 0 fills the top four bits. P moves the outputs of different boxes to different bits,
      // so XOR can join them.
      boxes[box][input] = ChooseBits(output << (28 - 4 * box), 32, kDesPermutation);
    }
  }
  return boxes;
}();

// Exchanges the bits under `mask` in one half with those `shift` places higher in the other.
struct BitSwap {
  void Apply(WordPair& block) const {
    // Marks the positions where the two differ; flipping those in both halves exchanges them.
    // Applying the same swap again undoes it.
    const std::uint32_t difference = ((block.*high >> shift) ^ block.*low) & mask;
    block.*high ^= difference << shift;
    block.*low ^= difference;
  }

  std::uint32_t WordPair::* high;
  std::uint32_t WordPair::* low;
  int shift;
  std::uint32_t mask;
};

// In reverse order these are the final permutation.
constexpr BitSwap kInitialPermutation[] = {
    {&WordPair::left, &WordPair::right, 4, 0x0F0F0F0F},
    {&WordPair::left, &WordPair::right, 16, 0x0000FFFF},
    {&WordPair::right, &WordPair::left, 2, 0x33333333},
    {&WordPair::right, &WordPair::left, 8, 0x00FF00FF},
    {&WordPair::left, &WordPair::right, 1, 0x55555555},
};

std::uint64_t RotateKeyHalf(std::uint64_t half, int count) {
  // Expects no bits above the 28. For example, 0x8000001 rotated by 1 becomes 0x0000003.
  return ((half << count) | (half >> (kKeyHalfBits - count))) & kKeyHalfMask;
}

// The expansion E gives each box four bits of the half, and a neighbour on either side.
std::uint32_t RoundFunction(std::uint32_t half, std::span<const std::uint8_t, kBoxCount> key) {
  std::uint32_t result = 0;
#pragma GCC unroll 8
  for (std::size_t box = 0; box < kBoxCount; ++box) {
    // The rotation brings the six bits for this box to the bottom. For box 0 it is by 5, which
    // puts the half's last bit before its first five.
    result ^= kPermutedBoxes[box][(std::rotl(half, 4 * box + 5) ^ key[box]) & kBoxInputMask];
  }
  return result;
}

}  // namespace

void Des::SetKey(ByteView key) {
  std::uint64_t halves =
      ChooseBits(LoadBigEndian<std::uint64_t>(key.data()), 64, kDesPermutedChoice1);
  for (std::size_t round = 0; round < kRounds; ++round) {
    const int count = kDesKeyRotations[round];
    // The rotations add up from round to round, so the rounds must be derived in order.
    halves = (RotateKeyHalf(halves >> kKeyHalfBits, count) << kKeyHalfBits) |
             RotateKeyHalf(halves & kKeyHalfMask, count);
    for (std::size_t box = 0; box < kBoxCount; ++box) {
      round_keys_[round][box] =
          ChooseBits(halves, 2 * kKeyHalfBits, std::span(kDesPermutedChoice2).subspan(6 * box, 6));
    }
  }
}

void Des::EncryptBlock(MutableBytes block) const { Crypt(CipherDirection::kEncrypt, block); }

void Des::DecryptBlock(MutableBytes block) const { Crypt(CipherDirection::kDecrypt, block); }

void Des::Crypt(CipherDirection direction, MutableBytes block) const {
  WordPair halves = WordPair::Load(block);
  for (const BitSwap& swap : kInitialPermutation) swap.Apply(halves);
  for (std::size_t i = 0; i < kRounds; ++i) {
    const std::size_t round = direction == CipherDirection::kEncrypt ? i : kRounds - 1 - i;
    halves = {halves.right, halves.left ^ RoundFunction(halves.right, round_keys_[round])};
  }
  // Undoes the exchange of the last round. Without this, running the round keys backwards would
  // not decrypt.
  halves = {halves.right, halves.left};
  for (const BitSwap& swap : std::views::reverse(kInitialPermutation)) swap.Apply(halves);
  halves.Store(block);
}

void TripleDes::SetKey(ByteView key) {
  first_.SetKey(key.first(Des::kKeySize));
  second_.SetKey(key.subspan(Des::kKeySize, Des::kKeySize));
  // With 24 bytes the offset is 16 % 24 = 16, the third key; with 16 bytes it is 16 % 16 = 0, the
  // first key again.
  third_.SetKey(key.subspan(2 * Des::kKeySize % key.size(), Des::kKeySize));
}

void TripleDes::EncryptBlock(MutableBytes block) const {
  first_.EncryptBlock(block);
  second_.DecryptBlock(block);
  third_.EncryptBlock(block);
}

// Undoes the three steps of EncryptBlock, last one first.
void TripleDes::DecryptBlock(MutableBytes block) const {
  third_.DecryptBlock(block);
  second_.EncryptBlock(block);
  first_.DecryptBlock(block);
}

Str DesKeyFrom56Bits(ByteView bits) {
  SecretArray<std::uint8_t, Des::kKeySize> padded;
  // At most 7 bytes are copied, so the eighth is left as it was and none of its bits reach the
  // key.
  std::copy_n(bits.begin(), std::min(bits.size(), padded.size() - 1), padded.begin());
  const auto value = LoadBigEndian<std::uint64_t>(padded.data());
  Str key;
  for (std::size_t i = 0; i < Des::kKeySize; ++i) {
    // Takes the next 7 bits and leaves the lowest bit free for parity. Input FF 00 00 and so on
    // gives FE 80 01 01.
    const auto byte = static_cast<std::uint8_t>((value >> (56 - 7 * i)) & 0xFE);
    key.AppendByte(std::popcount(byte) % 2 == 0 ? byte | 1 : byte);
  }
  return key;
}

void DesEncryptBlockAppend(Str& out, ByteView block, ByteView key) {
  Des des;
  des.SetKey(key);
  out.AppendBytes(block.first(Des::kBlockSize));
  // The plaintext has just been appended, and is encrypted where it lies.
  des.EncryptBlock(out.mutable_bytes().last(Des::kBlockSize));
}

}  // namespace corvane
