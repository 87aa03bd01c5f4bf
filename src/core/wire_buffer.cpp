#include "core/wire_buffer.h"

#include <cassert>

#include "core/errors.h"

namespace corvane {
namespace {

template <typename T>
int ReadInteger(WireReader& reader, T& out) {
  ByteView bytes;
  RETURN_IF_ERROR(reader.Take(sizeof(T), bytes));
  out = LoadBigEndian<T>(bytes.data());
  return kOk;
}

template <typename T>
void WriteInteger(WireBuffer& buffer, T value) {
  StoreBigEndian(buffer.Extend(sizeof(T)).data(), value);
}

}  // namespace

void WireBufWriteByte(WireBuffer& buffer, std::uint8_t value) { WriteInteger(buffer, value); }

void WireBufWriteUint32(WireBuffer& buffer, std::uint32_t value) { WriteInteger(buffer, value); }

void WireBufWriteUint64(WireBuffer& buffer, std::uint64_t value) { WriteInteger(buffer, value); }

void WireBufWriteBytes(WireBuffer& buffer, ByteView bytes) { buffer.AppendBytes(bytes); }

void WireBufWriteString(WireBuffer& buffer, ByteView bytes) {
  WireBufWriteUint32(buffer, static_cast<std::uint32_t>(bytes.size()));
  WireBufWriteBytes(buffer, bytes);
}

void WireBufWriteBitString(WireBuffer& buffer, ByteView bytes) {
  WireBufWriteUint32(buffer, static_cast<std::uint32_t>(8 * bytes.size()));
  WireBufWriteBytes(buffer, bytes);
}

void WireBufWriteMpint(WireBuffer& buffer, ByteView magnitude) {
  const bool needs_sign_byte = !magnitude.empty() && (magnitude[0] & 0x80) != 0;
  WireBufWriteUint32(buffer, static_cast<std::uint32_t>(magnitude.size() + needs_sign_byte));
  if (needs_sign_byte) WireBufWriteByte(buffer, 0);
  WireBufWriteBytes(buffer, magnitude);
}

void WireBufWriteUint32At(WireBuffer& buffer, std::size_t position, std::uint32_t value) {
  assert(position + sizeof(value) <= buffer.size());
  StoreBigEndian(&buffer.mutable_bytes()[position], value);
}

int WireBufPeekFirstByte(ByteView message) { return message.empty() ? -1 : message[0]; }

int WireReader::Take(std::size_t count, ByteView& out) {
  out = {};
  if (count > bytes_.size() - position_) return kEndOfData;
  out = bytes_.subspan(position_, count);
  position_ += count;
  return kOk;
}

int WireBufReadByte(WireReader& reader, std::uint8_t& out) { return ReadInteger(reader, out); }

int WireBufReadBool(WireReader& reader, bool& out) {
  std::uint8_t byte = 0;
  RETURN_IF_ERROR(WireBufReadByte(reader, byte));
  out = byte != 0;
  return kOk;
}

int WireBufReadUint32(WireReader& reader, std::uint32_t& out) { return ReadInteger(reader, out); }

int WireBufReadUint64(WireReader& reader, std::uint64_t& out) { return ReadInteger(reader, out); }

int WireBufReadString(WireReader& reader, ByteView& out) {
  out = {};
  std::uint32_t length = 0;
  RETURN_IF_ERROR(WireBufReadUint32(reader, length));
  return reader.Take(length, out);
}

int WireBufReadString(WireReader& reader, std::string_view& out) {
  ByteView bytes;
  const int code = WireBufReadString(reader, bytes);
  out = bytes.text();
  return code;
}

int WireBufReadBitString(WireReader& reader, ByteView& out) {
  out = {};
  std::uint32_t bits = 0;
  RETURN_IF_ERROR(WireBufReadUint32(reader, bits));
  // The count is a signed 32-bit number, and adding 7 to it wraps around: counts from -14 to -1
  // give no bytes, while lower ones and those from 2^31 - 7 up fail.
  const auto bytes = static_cast<std::int32_t>(bits + 7) / 8;
  if (bytes < 0) return kEndOfData;
  return reader.Take(static_cast<std::size_t>(bytes), out);
}

int WireBufSkip(WireReader& reader, std::size_t count) {
  ByteView skipped;
  return reader.Take(count, skipped);
}

std::string_view WireBufReadStringRef(WireReader& reader) {
  std::string_view text;
  IgnoreError(WireBufReadString(reader, text));
  return text;
}

std::int32_t WireBufReadIntOr(WireReader& reader, std::int32_t missing) {
  std::uint32_t value = 0;
  return WireBufReadUint32(reader, value) == kOk ? static_cast<std::int32_t>(value) : missing;
}

}  // namespace corvane
