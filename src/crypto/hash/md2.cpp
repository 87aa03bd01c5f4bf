/*
 * Computes MD2 by mixing each block into a 48-byte state and a 16-byte running checksum. Final
 * works on a copy: it pads the message to whole blocks, feeds the checksum as one more block, and
 * takes the first 16 bytes of the state as the digest.
 */
#include "crypto/hash/md2.h"

#include <array>

namespace corvane {
namespace {

constexpr int kRoundCount = 18;

// A permutation of the bytes that is drawn from the digits of pi.
constexpr std::array<std::uint8_t, 256> kSubstitution = {
    41,  46,  67,  201, 162, 216, 124, 1,   61,  54,  84,  161, 236, 240, 6,   19,  98,  167, 5,
    243, 192, 199, 115, 140, 152, 147, 43,  217, 188, 76,  130, 202, 30,  155, 87,  60,  253, 212,
    224, 22,  103, 66,  111, 24,  138, 23,  229, 18,  190, 78,  196, 214, 218, 158, 222, 73,  160,
    251, 245, 142, 187, 47,  238, 122, 169, 104, 121, 145, 21,  178, 7,   63,  148, 194, 16,  137,
    11,  34,  95,  33,  128, 127, 93,  154, 90,  144, 50,  39,  53,  62,  204, 231, 191, 247, 151,
    3,   255, 25,  48,  179, 72,  165, 181, 209, 215, 94,  146, 42,  172, 86,  170, 198, 79,  184,
    56,  210, 150, 164, 125, 182, 118, 252, 107, 226, 156, 116, 4,   241, 69,  157, 112, 89,  100,
    113, 135, 32,  134, 91,  207, 101, 230, 45,  168, 2,   27,  96,  37,  173, 174, 176, 185, 246,
    28,  70,  97,  105, 52,  64,  126, 15,  85,  71,  163, 35,  221, 81,  175, 58,  195, 92,  249,
    206, 186, 197, 234, 38,  44,  83,  13,  110, 133, 40,  132, 9,   211, 223, 205, 244, 65,  129,
    77,  82,  106, 220, 55,  200, 108, 193, 171, 250, 36,  225, 123, 8,   12,  189, 177, 74,  120,
    136, 149, 139, 227, 99,  232, 109, 233, 203, 213, 254, 59,  0,   29,  57,  242, 239, 183, 14,
    102, 88,  208, 228, 166, 119, 114, 248, 235, 117, 75,  10,  49,  68,  80,  180, 143, 237, 31,
    26,  219, 153, 141, 51,  159, 17,  131, 20};

}  // namespace

void Md2State::Update(ByteView data) {
  buffer_.Feed(data, [this](ByteView blocks) {
    // Feed may hand over several blocks in one run, while the transform takes just one.
    for (; !blocks.empty(); blocks = blocks.subspan(kBlockSize)) {
      Md2Transform(blocks.first(kBlockSize));
    }
  });
}

Str Md2State::Final() const {
  Str padding;
  // Each padding byte holds the number of padding bytes. Three missing bytes give 03 03 03, and a
  // message that ends with a block gets 16 more bytes of value 16.
  padding.Append(buffer_.room(), static_cast<char>(buffer_.room()));
  Md2State padded = *this;
  padded.Update(padding);
  // Taken after the padding, which counts towards the checksum. The copy keeps the input apart
  // from checksum_, which the transform rewrites while it reads the block.
  const auto checksum = padded.checksum_;
  padded.Update(checksum);
  return Str(ByteView(padded.state_).text().substr(0, kDigestSize));
}

void Md2State::Md2Transform(ByteView block) {
  // Chains the checksum across blocks: the first byte of this one depends on the last byte of the
  // one before.
  std::uint8_t last = checksum_.back();
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    state_[kBlockSize + i] = block[i];
    state_[2 * kBlockSize + i] = block[i] ^ state_[i];
    last = checksum_[i] ^= kSubstitution[block[i] ^ last];
  }

  std::uint8_t carried = 0;
  for (int round = 0; round < kRoundCount; ++round) {
    // Each new byte selects the substitution for the next, so the order of the walk matters.
    for (std::uint8_t& byte : state_) carried = byte ^= kSubstitution[carried];
    // Wraps modulo 256 and carries over into the next round.
    carried += round;
  }
}

}  // namespace corvane
