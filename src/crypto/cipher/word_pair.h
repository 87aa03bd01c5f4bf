#pragma once

#include <cstdint>

#include "core/bytes.h"

namespace corvane {

// The halves of a block of 8 bytes, each big-endian.
struct WordPair {
  static WordPair Load(ByteView block) {
    return {LoadBigEndian<std::uint32_t>(&block[0]), LoadBigEndian<std::uint32_t>(&block[4])};
  }

  void Store(MutableBytes block) const {
    StoreBigEndian(block.data(), (std::uint64_t{left} << 32) | right);
  }

  std::uint32_t left = 0;
  std::uint32_t right = 0;
};

}  // namespace corvane
