#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/hash/block_buffer.h"

namespace corvane {

// A running MD2 hash (RFC 1319).
class Md2State {
 public:
  static constexpr std::size_t kDigestSize = 16;
  static constexpr std::size_t kBlockSize = 16;

  void Update(ByteView data);

  // The digest of all that was fed so far.
  Str Final() const;

 private:
  void Md2Transform(ByteView block);

  SecretArray<std::uint8_t, 3 * kBlockSize> state_;
  SecretArray<std::uint8_t, kBlockSize> checksum_;
  BlockBuffer<kBlockSize> buffer_;
};

}  // namespace corvane
