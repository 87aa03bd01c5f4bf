#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace corvane {

using MutableBytes = std::span<std::uint8_t>;

// Bytes to read: a span that texts convert to as well, since the protocols make no difference
// between the two. It compares by content.
class ByteView : public std::span<const std::uint8_t> {
 public:
  using span::span;
  constexpr ByteView(std::span<const std::uint8_t> bytes) : span(bytes) {}

  template <std::convertible_to<std::string_view> Text>
  ByteView(const Text& text) : span(Of(text)) {}

  std::string_view text() const { return {reinterpret_cast<const char*>(data()), size()}; }

  // Not in constant time: see ConstantTimeEqual.
  friend bool operator==(ByteView a, ByteView b) { return std::ranges::equal(a, b); }

 private:
  static span Of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  }
};

// Compares a secret, or a code made from one, without showing by its time where they differ.
inline bool ConstantTimeEqual(ByteView a, ByteView b) {
  if (a.size() != b.size()) return false;
  volatile std::uint8_t difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference = difference | (a[i] ^ b[i]);
  return difference == 0;
}

// Integers at any alignment. The caller vouches for sizeof(T) bytes; to read input, use a
// WireReader or a ByteReader.

template <std::unsigned_integral T>
constexpr T LoadBigEndian(const std::uint8_t* bytes) {
  T value = 0;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= T{bytes[i]} << (8 * (sizeof(T) - 1 - i));
  return value;
}

template <std::unsigned_integral T>
constexpr T LoadLittleEndian(const std::uint8_t* bytes) {
  T value = 0;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= T{bytes[i]} << (8 * i);
  return value;
}

template <std::unsigned_integral T>
constexpr void StoreBigEndian(std::uint8_t* bytes, T value) {
#pragma GCC unroll 8
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bytes[i] = static_cast<std::uint8_t>(value >> (8 * (sizeof(T) - 1 - i)));
  }
}

template <std::unsigned_integral T>
constexpr void StoreLittleEndian(std::uint8_t* bytes, T value) {
#pragma GCC unroll 8
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

}  // namespace corvane
