// Keccak as it was submitted, with the padding byte 0x01. Its digests are not those of SHA-3
// (FIPS 202), which pads with 0x06.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/hash/block_buffer.h"

namespace corvane {

inline constexpr std::size_t kKeccakLaneCount = 25;
using KeccakLanes = std::array<std::uint64_t, kKeccakLaneCount>;

// Takes in whole blocks of `rate` bytes.
void KeccakAbsorb(KeccakLanes& lanes, ByteView blocks, std::size_t rate);

template <std::size_t kDigestBits>
class KeccakState {
 public:
  static constexpr std::size_t kDigestSize = kDigestBits / 8;

  void Update(ByteView data) {
    buffer_.Feed(data, [this](ByteView blocks) { KeccakAbsorb(lanes_, blocks, kRate); });
  }

  // The digest of all that was fed so far.
  Str Final() const {
    KeccakState padded = *this;
    padded.KeccakPad();
    Str digest;
    for (std::size_t i = 0; digest.size() < kDigestSize; ++i) {
      StoreLittleEndian(digest.Extend(sizeof(std::uint64_t)).data(), padded.lanes_[i]);
    }
    digest.Resize(kDigestSize);
    return digest;
  }

 private:
  static constexpr std::size_t kRate = sizeof(KeccakLanes) - 2 * kDigestSize;

  // A one bit at either end of the rest of the block; both may fall into one byte.
  void KeccakPad() {
    std::array<std::uint8_t, kRate> padding{0x01};
    padding[buffer_.room() - 1] |= 0x80;
    Update(ByteView(padding).first(buffer_.room()));
  }

  SecretArray<std::uint64_t, kKeccakLaneCount> lanes_;
  BlockBuffer<kRate> buffer_;
};

}  // namespace corvane
