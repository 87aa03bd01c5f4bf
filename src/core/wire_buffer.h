// The encodings of RFC 4251 section 5, in which every SSH and SFTP message is written.

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

// A message that is being built, or a whole one that is kept. Handing it on moves it.
using WireBuffer = Str;
using WireBufferQueue = std::deque<WireBuffer>;

void WireBufWriteByte(WireBuffer& buffer, std::uint8_t value);
void WireBufWriteUint32(WireBuffer& buffer, std::uint32_t value);
void WireBufWriteUint64(WireBuffer& buffer, std::uint64_t value);
// The bytes alone, without a length.
void WireBufWriteBytes(WireBuffer& buffer, ByteView bytes);
void WireBufWriteString(WireBuffer& buffer, ByteView bytes);
// A string whose length is given in bits.
void WireBufWriteBitString(WireBuffer& buffer, ByteView bytes);
// A big-endian magnitude as it is, with a zero in front when it would read as negative.
void WireBufWriteMpint(WireBuffer& buffer, ByteView magnitude);
// Fills in four bytes that were written earlier.
void WireBufWriteUint32At(WireBuffer& buffer, std::size_t position, std::uint32_t value);

// The first byte, which in an SSH message is its number; -1 when there is none.
int WireBufPeekFirstByte(ByteView message);

// A cursor over bytes that it does not own and never leaves.
class WireReader {
 public:
  WireReader() = default;
  explicit WireReader(ByteView bytes) : bytes_(bytes) {}

  ByteView all() const { return bytes_; }
  ByteView consumed() const { return bytes_.first(position_); }
  ByteView rest() const { return bytes_.subspan(position_); }
  bool at_end() const { return position_ == bytes_.size(); }

  // The next `count` bytes, or kEndOfData.
  [[nodiscard]] int Take(std::size_t count, ByteView& out);

 private:
  ByteView bytes_;
  std::size_t position_ = 0;
};

// The readers fail with kEndOfData when the field does not fit. A number then keeps its old value,
// a string is empty, and the cursor stands after the string's length if that could be read.
[[nodiscard]] int WireBufReadByte(WireReader& reader, std::uint8_t& out);
[[nodiscard]] int WireBufReadBool(WireReader& reader, bool& out);
[[nodiscard]] int WireBufReadUint32(WireReader& reader, std::uint32_t& out);
[[nodiscard]] int WireBufReadUint64(WireReader& reader, std::uint64_t& out);
[[nodiscard]] int WireBufReadString(WireReader& reader, ByteView& out);
[[nodiscard]] int WireBufReadString(WireReader& reader, std::string_view& out);
// The bit count is signed: (count + 7) / 8 bytes, where a negative result fails.
[[nodiscard]] int WireBufReadBitString(WireReader& reader, ByteView& out);
[[nodiscard]] int WireBufSkip(WireReader& reader, std::size_t count);

// For a string that may be missing: it is then empty.
std::string_view WireBufReadStringRef(WireReader& reader);
// For a uint32 that may be missing, and that counts as signed.
std::int32_t WireBufReadIntOr(WireReader& reader, std::int32_t missing);

}  // namespace corvane
