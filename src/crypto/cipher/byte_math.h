#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane {

// Byte 0 is the least significant.
constexpr std::uint8_t ByteOf(std::uint32_t word, std::size_t index) {
  return static_cast<std::uint8_t>(word >> (8 * index));
}

// The product in GF(2^8), as defined by `modulus`, a polynomial of degree 8.
constexpr std::uint8_t GfMultiply(unsigned a, unsigned b, unsigned modulus) {
  unsigned product = 0;
  for (; b != 0; b >>= 1) {
    product ^= a * (b & 1);
    a = (a << 1) ^ (modulus * (a >> 7));
  }
  return static_cast<std::uint8_t>(product);
}

// The same for each of the four bytes of `column`.
constexpr std::uint32_t GfMultiplyColumn(std::uint8_t a, std::uint32_t column, unsigned modulus) {
  std::uint32_t product = 0;
  for (std::size_t row = 0; row < 4; ++row) {
    product |= std::uint32_t{GfMultiply(a, ByteOf(column, row), modulus)} << (8 * row);
  }
  return product;
}

}  // namespace corvane
