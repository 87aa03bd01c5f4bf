// Keccak-f[1600], with its steps and constants as FIPS 202, 3.2 defines them.

#include "crypto/hash/keccak.h"

#include <bit>
#include <utility>

namespace corvane {
namespace {

constexpr std::size_t kSide = 5;
constexpr std::size_t kRoundCount = 24;
constexpr int kLaneBits = 64;

// Wraps both coordinates, so callers may pass sums such as x + 2 or 2 * x + 3 * y: Lane(5, 0) is
// lane 0.
constexpr std::size_t Lane(std::size_t x, std::size_t y) { return x % kSide + kSide * (y % kSide); }

// Bits 0, 1, 3, ... 63 of each come from a shift register over x^8 + x^6 + x^5 + x^4 + 1.
constexpr auto kRoundConstants = [] {
  constexpr unsigned kPolynomial = 0x171;
  std::array<std::uint64_t, kRoundCount> constants{};
  unsigned shift_register = 1;
  for (std::uint64_t& constant : constants) {
    for (int bit = 0; bit < kLaneBits; bit = 2 * bit + 1) {
      constant |= std::uint64_t{shift_register & 1} << bit;
      // Keeps the register within eight bits. When bit 7 is set, the shift sets bit 8 and the
      // polynomial clears it again: 0x80 becomes 0x100 ^ 0x171 = 0x71.
      shift_register = (shift_register << 1) ^ (shift_register >> 7) * kPolynomial;
    }
  }
  return constants;
}();

// The triangular numbers, along the walk that pi takes from lane (1, 0).
constexpr auto kRotations = [] {
  std::array<int, kKeccakLaneCount> rotations{};
  std::size_t x = 1;
  std::size_t y = 0;
  for (std::size_t t = 1; t < kKeccakLaneCount; ++t) {
    // Lane (1, 0) gets 1, then (0, 2) gets 1 + 2 = 3. The walk does not reach lane (0, 0), which
    // keeps 0.
    rotations[Lane(x, y)] = t * (t + 1) / 2 % kLaneBits;
    x = std::exchange(y, (2 * x + 3 * y) % kSide);
  }
  return rotations;
}();

void KeccakRound(KeccakLanes& lanes, std::uint64_t constant) {
  std::array<std::uint64_t, kSide> parity{};
  for (std::size_t i = 0; i < kKeccakLaneCount; ++i) parity[i % kSide] ^= lanes[i];

  // Theta, rho and pi.
  KeccakLanes moved;
  for (std::size_t x = 0; x < kSide; ++x) {
    const std::uint64_t effect =
        parity[(x + kSide - 1) % kSide] ^ std::rotl(parity[(x + 1) % kSide], 1);
    for (std::size_t y = 0; y < kSide; ++y) {
      // Goes to a second array, since writing in place would overwrite lanes that are still to be
      // read.
      moved[Lane(y, 2 * x + 3 * y)] = std::rotl(lanes[Lane(x, y)] ^ effect, kRotations[Lane(x, y)]);
    }
  }

  // Chi and iota.
  for (std::size_t y = 0; y < kSide; ++y) {
    for (std::size_t x = 0; x < kSide; ++x) {
      // Reads only `moved`, so that a lane already changed in this row does not affect its
      // neighbours.
      lanes[Lane(x, y)] = moved[Lane(x, y)] ^ (~moved[Lane(x + 1, y)] & moved[Lane(x + 2, y)]);
    }
  }
  lanes[0] ^= constant;
}

}  // namespace

// `rate` has to be a multiple of 8, and the size of `blocks` a multiple of `rate`. A rate of 136
// bytes reaches the first 17 lanes; the other 8 change only through the rounds.
void KeccakAbsorb(KeccakLanes& lanes, ByteView blocks, std::size_t rate) {
  for (; !blocks.empty(); blocks = blocks.subspan(rate)) {
    for (std::size_t i = 0; i < rate / sizeof(std::uint64_t); ++i) {
      lanes[i] ^= LoadLittleEndian<std::uint64_t>(&blocks[i * sizeof(std::uint64_t)]);
    }
    for (const std::uint64_t constant : kRoundConstants) KeccakRound(lanes, constant);
  }
}

}  // namespace corvane
