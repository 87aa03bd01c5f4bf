/*
 * Encrypts and decrypts blocks of four, six or eight 32-bit columns with lookup tables computed at
 * compile time. SetKey fixes the number of rounds, expands the key and then derives the decryption
 * keys from the result, in that order. A block call picks the round code for its direction and
 * block size, which merges substitution, row shifts and column mixing into table lookups. Both
 * directions share that code because the decryption keys are transformed to fit it.
 */
#include "crypto/cipher/rijndael.h"

#include <algorithm>
#include <array>
#include <bit>

#include "crypto/cipher/byte_math.h"

namespace corvane {
namespace {

constexpr unsigned kModulus = 0x11B;
constexpr std::size_t kRows = 4;

// The first columns of the matrices of MixColumns and InvMixColumns.
constexpr std::uint32_t kMixColumn = 0x03010102;
constexpr std::uint32_t kInverseMixColumn = 0x0B0D090E;

using Box = std::array<std::uint8_t, 256>;

// The inverse in the field, and then an affine map (FIPS 197, section 5.1.1).
constexpr Box MakeBox() {
  // Powers of 0x03 run through all 255 nonzero elements, and 0x03 * 0xF6 is 1, so `inverse` stays
  // the inverse of `value` without a search.
  constexpr unsigned kGenerator = 0x03;
  constexpr unsigned kInverseGenerator = 0xF6;
  constexpr std::uint8_t kOffset = 0x63;
  // Zero has no inverse and the loop never reaches it, so its entry is the offset alone.
  Box box = {kOffset};
  std::uint8_t value = 1;
  std::uint8_t inverse = 1;
  do {
    box[value] = kOffset;
    // For 1, its own inverse, the rotations add up to 0x1F, and 0x63 ^ 0x1F is 0x7C.
    for (int shift = 0; shift < 5; ++shift) box[value] ^= std::rotl(inverse, shift);
    value = GfMultiply(value, kGenerator, kModulus);
    inverse = GfMultiply(inverse, kInverseGenerator, kModulus);
  } while (value != 1);
  return box;
}

constexpr Box Invert(const Box& box) {
  Box inverse = {};
  for (std::size_t i = 0; i < box.size(); ++i) inverse[box[i]] = static_cast<std::uint8_t>(i);
  return inverse;
}

// What one direction looks up.
struct Tables {
  constexpr Tables(const Box& substitution, std::uint32_t mix_column) : box(substitution) {
    for (std::size_t i = 0; i < box.size(); ++i) {
      // The other columns of the matrix are rotations of the first, so one product serves all four
      // rows. Forward, byte 0 becomes 0x63 and its column 0xA56363C6.
      const std::uint32_t column = GfMultiplyColumn(box[i], mix_column, kModulus);
      for (std::size_t row = 0; row < kRows; ++row) mixed[row][i] = std::rotl(column, 8 * row);
    }
  }

  Box box;
  std::uint32_t mixed[kRows][256] = {};  // What a byte, substituted, adds to its mixed column.
};

constexpr Tables kForward(MakeBox(), kMixColumn);
constexpr Tables kInverse(Invert(kForward.box), kInverseMixColumn);

std::uint32_t SubWord(std::uint32_t word) {
  std::uint32_t result = 0;
  for (std::size_t row = 0; row < kRows; ++row) {
    result |= std::uint32_t{kForward.box[ByteOf(word, row)]} << (8 * row);
  }
  return result;
}

std::uint32_t InvMixColumn(std::uint32_t column) {
  std::uint32_t result = 0;
  for (std::size_t row = 0; row < kRows; ++row) {
    // The inverse table substitutes before it mixes; going through the forward box first cancels
    // that and leaves the mixing alone.
    result ^= kInverse.mixed[row][kForward.box[ByteOf(column, row)]];
  }
  return result;
}

// All rounds for one direction and one size of block.
template <CipherDirection kDirection, std::size_t kColumns>
class Rounds {
 public:
  static void Run(Rijndael::RoundKeys keys, std::uint8_t* block) {
    State state;
    for (std::size_t i = 0; i < kColumns; ++i) {
      state[i] = LoadLittleEndian<std::uint32_t>(block + kRows * i) ^ keys[i];
    }
    // Stops with one round key left for the last round, which does not mix. Of 44 words for 4
    // columns, 4 are used above, 36 in nine mixing rounds and 4 below.
    for (keys = keys.subspan(kColumns); keys.size() > kColumns; keys = keys.subspan(kColumns)) {
      state = MixingRound(state, keys);
    }
    for (std::size_t i = 0; i < kColumns; ++i) {
      for (std::size_t row = 0; row < kRows; ++row) {
        block[kRows * i + row] = kTables.box[Shifted(state, i, row)] ^ ByteOf(keys[i], row);
      }
    }
  }

 private:
  using State = std::array<std::uint32_t, kColumns>;

  static constexpr bool kEncrypts = kDirection == CipherDirection::kEncrypt;
  static constexpr const Tables& kTables = kEncrypts ? kForward : kInverse;

  // The byte that ShiftRows, or its inverse, brings to a place.
  static std::uint8_t Shifted(const State& state, std::size_t column, std::size_t row) {
    // Rows shift by their number, except that with 8 columns rows 2 and 3 shift by 3 and 4.
    const std::size_t shift = kColumns == 8 && row >= 2 ? row + 1 : row;
    return ByteOf(state[(column + (kEncrypts ? shift : kColumns - shift)) % kColumns], row);
  }

  static State MixingRound(const State& state, Rijndael::RoundKeys key) {
    State next;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kColumns; ++i) {
      next[i] = key[i] ^ kTables.mixed[0][Shifted(state, i, 0)] ^
                kTables.mixed[1][Shifted(state, i, 1)] ^ kTables.mixed[2][Shifted(state, i, 2)] ^
                kTables.mixed[3][Shifted(state, i, 3)];
    }
    return next;
  }
};

template <CipherDirection kDirection>
void RunRounds(std::size_t columns, Rijndael::RoundKeys keys, MutableBytes block) {
  if (columns == 4) return Rounds<kDirection, 4>::Run(keys, block.data());
  if (columns == 6) return Rounds<kDirection, 6>::Run(keys, block.data());
  Rounds<kDirection, 8>::Run(keys, block.data());
}

}  // namespace

void Rijndael::SetKey(ByteView key) {
  // KeyWords() depends on this, so it comes before the expansion. A key and a block of 16 bytes
  // give 10 rounds; 32 bytes in either give 14.
  rounds_ = std::max(key.size() / kRows, columns_) + 6;
  ExpandKey(key);
  InvertKeys();
}

void Rijndael::EncryptBlock(MutableBytes block) const {
  RunRounds<CipherDirection::kEncrypt>(columns_, encryption_keys(), block);
}

void Rijndael::DecryptBlock(MutableBytes block) const {
  RunRounds<CipherDirection::kDecrypt>(columns_, decryption_keys(), block);
}

void Rijndael::ExpandKey(ByteView key) {
  const std::size_t key_columns = key.size() / kRows;
  for (std::size_t i = 0; i < key_columns; ++i) {
    encryption_keys_[i] = LoadLittleEndian<std::uint32_t>(&key[kRows * i]);
  }
  std::uint8_t round_constant = 1;
  for (std::size_t i = key_columns; i < KeyWords(); ++i) {
    std::uint32_t word = encryption_keys_[i - 1];
    if (i % key_columns == 0) {
      // The first row is the lowest byte, so rotating right brings the second byte to the front,
      // and the constant changes the first row only.
      word = SubWord(std::rotr(word, 8)) ^ round_constant;
      round_constant = GfMultiply(round_constant, 2, kModulus);
    } else if (key_columns > 6 && i % key_columns == 4) {
      // Only a key of 32 bytes gets this extra substitution, halfway through each eight words.
      word = SubWord(word);
    }
    encryption_keys_[i] = encryption_keys_[i - key_columns] ^ word;
  }
}

void Rijndael::InvertKeys() {
  for (std::size_t round = 0; round <= rounds_; ++round) {
    // A mixing round adds its key after the columns are mixed, so that key has to be mixed too.
    // The first and last keys are added where nothing is mixed.
    const bool mixes = round != 0 && round != rounds_;
    for (std::size_t i = 0; i < columns_; ++i) {
      const std::uint32_t word = encryption_keys_[(rounds_ - round) * columns_ + i];
      decryption_keys_[round * columns_ + i] = mixes ? InvMixColumn(word) : word;
    }
  }
}

}  // namespace corvane
