// Little-endian records, as in CryptoAPI key blobs and NTLM messages.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

// A record that is being built.
using ByteBuf = Str;

// Appends the low `size` bytes of the value; `size` is at most 8.
void WriteInt(ByteBuf& buffer, std::uint64_t value, std::size_t size);
// Fills in up to 8 bytes that were written earlier and are not the last; else kBufferOverflow.
[[nodiscard]] int WriteIntAt(ByteBuf& buffer, std::size_t position, std::uint64_t value,
                             std::size_t size);

// A cursor over bytes that it does not own and never leaves. Unlike a WireReader it does not fail:
// ranges are cut at the end of the bytes, and a number that does not fit reads as 0.
class ByteReader {
 public:
  explicit ByteReader(ByteView bytes) : bytes_(bytes) {}

  std::size_t position() const { return position_; }
  ByteView rest() const { return bytes_.subspan(position_); }

  void Seek(std::size_t position) { position_ = std::min(position, bytes_.size()); }
  ByteView Take(std::size_t count);

 private:
  ByteView bytes_;
  std::size_t position_ = 0;
};

// `size` is at most 8. When fewer bytes are left the cursor does not move.
std::uint64_t ByteBufReadUintLE(ByteReader& reader, std::size_t size);
// Up to the next NUL, which is passed over, or to the end.
std::string_view ByteBufReadCStr(ByteReader& reader);
// A little-endian number of `count` bytes, as big-endian bytes.
Str ByteBufReadReversed(ByteReader& reader, std::size_t count);

}  // namespace corvane
