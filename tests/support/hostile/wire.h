// Messages in one expression, and their fields without the checks that a real server would need.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/errors.h"
#include "core/wire_buffer.h"

namespace corvane::test {

// Bytes that go into a message without a length.
struct Raw {
  std::string_view bytes;
};

// Writes a bool or a message number as a byte, a 64-bit number as such, any other as a uint32, and
// a text as a string.
template <typename... Fields>
std::string Wire(const Fields&... fields) {
  WireBuffer message;
  const auto write = [&message]<typename Field>(const Field& field) {
    if constexpr (std::is_same_v<Field, Raw>) {
      WireBufWriteBytes(message, field.bytes);
    } else if constexpr (!std::is_integral_v<Field> && !std::is_enum_v<Field>) {
      WireBufWriteString(message, field);
    } else if constexpr (sizeof(Field) == 1) {
      WireBufWriteByte(message, field);
    } else if constexpr (sizeof(Field) == sizeof(std::uint64_t)) {
      WireBufWriteUint64(message, field);
    } else {
      WireBufWriteUint32(message, field);
    }
  };
  (write(fields), ...);
  return std::string(message.view());
}

// A field that is missing reads as zero or empty.
class FieldReader {
 public:
  explicit FieldReader(ByteView message) : reader_(message) {}

  std::uint8_t Byte() { return Number<std::uint8_t>(); }
  std::uint32_t Uint32() { return Number<std::uint32_t>(); }
  std::uint64_t Uint64() { return Number<std::uint64_t>(); }
  std::string Text() { return std::string(WireBufReadStringRef(reader_)); }
  std::string_view rest() const { return reader_.rest().text(); }

 private:
  template <typename T>
  T Number() {
    ByteView bytes;
    return reader_.Take(sizeof(T), bytes) == kOk ? LoadBigEndian<T>(bytes.data()) : 0;
  }

  WireReader reader_;
};

}  // namespace corvane::test
