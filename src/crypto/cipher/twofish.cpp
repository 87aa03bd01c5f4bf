/*
 * Builds subkeys and four key-dependent tables from a key of up to 32 bytes, and uses them to
 * encrypt or decrypt blocks of four words in place. SetKey does the slow work once, so that a
 * round needs only lookups, additions, XORs and rotations. Each round changes one half of the
 * block by a function of the other, so both directions compute that function the same way;
 * decryption takes the subkeys in reverse and inverts the rotations around it.
 */
#include "crypto/cipher/twofish.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>

#include "crypto/cipher/byte_math.h"
#include "crypto/cipher/twofish_tables.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxKeyUnits = 4;
constexpr std::size_t kKeyUnitSize = 8;

// Two matrices by their columns, with the first row in the lowest byte.
constexpr unsigned kMdsModulus = 0x169;
constexpr std::uint32_t kMdsColumns[] = {0xEFEF5B01, 0x015BEFEF, 0xEF01EF5B, 0x5BEF015B};
constexpr unsigned kReedSolomonModulus = 0x14D;
constexpr std::uint32_t kReedSolomonColumns[kKeyUnitSize] = {
    0xA402A401, 0x55A156A4, 0x87FC8255, 0x5AC1F387, 0x58471E5A, 0xDBAEC658, 0x9E3D68DB, 0x0319E59E};

// Whether each byte passes q0 or q1 before a word of the key is added to it, and after the last.
constexpr std::uint8_t kPermutationBeforeWord[kMaxKeyUnits][4] = {
    {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 0, 0}, {1, 0, 0, 1}};
constexpr std::uint8_t kLastPermutation[4] = {1, 0, 1, 0};

using KeyWords = std::span<const std::uint32_t>;
using State = std::array<std::uint32_t, 4>;

// What the byte at one place of its input adds to the function h.
std::uint32_t HOfByte(std::size_t place, std::uint8_t byte, KeyWords words) {
  // The last word goes first, and short keys skip the upper rows: two words use row 1 and then row
  // 0.
  for (std::size_t i = words.size(); i-- > 0;) {
    byte = kTwofishPermutations[kPermutationBeforeWord[i][place]][byte] ^ ByteOf(words[i], place);
  }
  byte = kTwofishPermutations[kLastPermutation[place]][byte];
  return GfMultiplyColumn(byte, kMdsColumns[place], kMdsModulus);
}

// The function h of a word whose four bytes are the same.
std::uint32_t TwofishH(std::uint8_t byte, KeyWords words) {
  std::uint32_t result = 0;
  for (std::size_t place = 0; place < 4; ++place) result ^= HOfByte(place, byte, words);
  return result;
}

// Condenses eight bytes of key into one word: a matrix product whose columns are added by XOR.
std::uint32_t ReedSolomon(const std::uint8_t* unit) {
  std::uint32_t result = 0;
  for (std::size_t i = 0; i < kKeyUnitSize; ++i) {
    result ^= GfMultiplyColumn(unit[i], kReedSolomonColumns[i], kReedSolomonModulus);
  }
  return result;
}

State LoadWhitened(ByteView block, const std::uint32_t* keys) {
  State state;
  for (std::size_t i = 0; i < state.size(); ++i) {
    state[i] = LoadLittleEndian<std::uint32_t>(&block[4 * i]) ^ keys[i];
  }
  return state;
}

// Also undoes the last round's exchange of the halves.
void StoreWhitened(MutableBytes block, const State& state, const std::uint32_t* keys) {
  for (std::size_t i = 0; i < state.size(); ++i) {
    StoreLittleEndian(&block[4 * i], state[(i + 2) % 4] ^ keys[i]);
  }
}

}  // namespace

void Twofish::SetKey(ByteView key) {
  SecretArray<std::uint8_t, kMaxKeyUnits * kKeyUnitSize> padded;
  std::ranges::copy(key, padded.begin());
  // Rounds up to whole units: 16 bytes give 2, and 20 give 3.
  const std::size_t units = (key.size() + kKeyUnitSize - 1) / kKeyUnitSize;

  SecretArray<std::uint32_t, kMaxKeyUnits> even, odd, box_keys;
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint8_t* const unit = &padded[i * kKeyUnitSize];
    even[i] = LoadLittleEndian<std::uint32_t>(unit);
    odd[i] = LoadLittleEndian<std::uint32_t>(unit + 4);
    // Stored in reverse, so that HOfByte, which starts at the last word, applies the first unit
    // first.
    box_keys[units - 1 - i] = ReedSolomon(unit);
  }
  for (std::size_t i = 0; i < subkeys_.size(); i += 2) {
    const std::uint32_t a = TwofishH(i, {even.data(), units});
    const std::uint32_t b = std::rotl(TwofishH(i + 1, {odd.data(), units}), 8);
    subkeys_[i] = a + b;
    // Both sums wrap at 32 bits, here and in RoundFunction, which combines its two values in the
    // same way.
    subkeys_[i + 1] = std::rotl(a + 2 * b, 9);
  }
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    // Includes the matrix product, so that G needs one lookup for each byte. Entry 515 is for byte
    // 3 at place 2.
    boxes_[i] = HOfByte(i / 256, i % 256, {box_keys.data(), units});
  }
}

void Twofish::EncryptBlock(MutableBytes block) const {
  State state = LoadWhitened(block, &subkeys_[0]);
  for (std::size_t round = 0; round < kRounds; ++round) {
    const auto [left, right] = RoundFunction(round, state[0], state[1]);
    // The changed half moves to the front to feed the next round, and the half that was read moves
    // back unchanged.
    state = {std::rotr(state[2] ^ left, 1), std::rotl(state[3], 1) ^ right, state[0], state[1]};
  }
  StoreWhitened(block, state, &subkeys_[kWhiteningKeys / 2]);
}

void Twofish::DecryptBlock(MutableBytes block) const {
  // StoreWhitened exchanged the halves, so the words that fed the last round are in front again.
  // The keys added last come off first.
  State state = LoadWhitened(block, &subkeys_[kWhiteningKeys / 2]);
  for (std::size_t round = kRounds; round-- > 0;) {
    const auto [left, right] = RoundFunction(round, state[0], state[1]);
    // Each rotation is the opposite of the one in EncryptBlock and stands on the other side of its
    // XOR.
    state = {std::rotl(state[2], 1) ^ left, std::rotr(state[3] ^ right, 1), state[0], state[1]};
  }
  StoreWhitened(block, state, &subkeys_[0]);
}

std::uint32_t Twofish::G(std::uint32_t word) const {
  const auto box = [&](std::size_t place) { return boxes_[256 * place + ByteOf(word, place)]; };
  return box(0) ^ box(1) ^ box(2) ^ box(3);
}

WordPair Twofish::RoundFunction(std::size_t round, std::uint32_t first,
                                std::uint32_t second) const {
  const std::uint32_t a = G(first);
  const std::uint32_t b = G(std::rotl(second, 8));
  // The whitening keys fill the front of the array, and two keys for each round follow.
  const std::uint32_t* const keys = &subkeys_[kWhiteningKeys + 2 * round];
  return {a + b + keys[0], a + 2 * b + keys[1]};
}

}  // namespace corvane
