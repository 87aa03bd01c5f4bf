#include "core/byte_buf.h"

#include <algorithm>
#include <array>

#include "core/errors.h"

namespace corvane {
namespace {

using IntegerBytes = std::array<std::uint8_t, sizeof(std::uint64_t)>;

void IntToLEBytes(MutableBytes out, std::uint64_t value) {
  IntegerBytes bytes;
  StoreLittleEndian(bytes.data(), value);
  std::ranges::copy(std::span(bytes).first(out.size()), out.begin());
}

}  // namespace

void WriteInt(ByteBuf& buffer, std::uint64_t value, std::size_t size) {
  IntToLEBytes(buffer.Extend(size), value);
}

int WriteIntAt(ByteBuf& buffer, std::size_t position, std::uint64_t value, std::size_t size) {
  if (size > sizeof(value)) return kBufferOverflow;
  if (position > buffer.size() || size >= buffer.size() - position) return kBufferOverflow;
  IntToLEBytes(buffer.mutable_bytes().subspan(position, size), value);
  return kOk;
}

ByteView ByteReader::Take(std::size_t count) {
  const ByteView taken = rest().first(std::min(count, rest().size()));
  position_ += taken.size();
  return taken;
}

std::uint64_t ByteBufReadUintLE(ByteReader& reader, std::size_t size) {
  IntegerBytes bytes{};
  if (size > reader.rest().size() || size > bytes.size()) return 0;
  std::ranges::copy(reader.Take(size), bytes.begin());
  return LoadLittleEndian<std::uint64_t>(bytes.data());
}

std::string_view ByteBufReadCStr(ByteReader& reader) {
  const ByteView text = reader.Take(reader.rest().text().find('\0'));
  reader.Take(1);
  return text.text();
}

Str ByteBufReadReversed(ByteReader& reader, std::size_t count) {
  Str reversed(reader.Take(count).text());
  std::ranges::reverse(reversed.mutable_bytes());
  return reversed;
}

}  // namespace corvane
