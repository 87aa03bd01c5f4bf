#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "core/str.h"
#include "core/text.h"

namespace corvane {

// The digits of a number, as a piece for StrCat.
class Digits {
 public:
  template <std::integral T>
  Digits(T value, int base, std::size_t width) {
    char digits[kRoom];
    const auto count = static_cast<std::size_t>(
        std::to_chars(std::begin(digits), std::end(digits), value, base).ptr - digits);
    size_ = std::clamp(width, count, kRoom);
    std::copy_n(digits, count, std::fill_n(text_, size_ - count, '0'));
  }

  Digits ToUpper() const {
    Digits upper = *this;
    for (char& digit : upper.text_) digit = ToUpperAscii(digit);
    return upper;
  }

  operator std::string_view() const { return {text_, size_}; }

 private:
  static constexpr std::size_t kRoom = 24;

  char text_[kRoom] = {};
  std::size_t size_;
};

// printf's "%0*u", "%0*x", "%0*X" and "%0*o".
inline Digits Padded(std::uint64_t value, std::size_t width) { return {value, 10, width}; }
inline Digits Hex(std::uint64_t value, std::size_t width = 0) { return {value, 16, width}; }
inline Digits UpperHex(std::uint64_t value, std::size_t width = 0) {
  return Hex(value, width).ToUpper();
}
inline Digits Octal(std::uint64_t value, std::size_t width = 0) { return {value, 8, width}; }

inline std::string_view TrueOrFalse(bool value) { return value ? "True" : "False"; }

// Appends texts and chars as they are, and integers in decimal. Only the first piece may be a view
// into `out`.
template <std::size_t kCapacity, typename... Pieces>
void StrAppend(BasicStr<char, kCapacity>& out, const Pieces&... pieces) {
  [[maybe_unused]] const auto append = [&out]<typename Piece>(const Piece& piece) {
    if constexpr (std::same_as<Piece, char>) {
      out.Append(1, piece);
    } else if constexpr (std::integral<Piece>) {
      out.Append(Digits(+piece, 10, 0));
    } else {
      out.Append(piece);
    }
  };
  (append(pieces), ...);
}

template <typename... Pieces>
[[nodiscard]] Str StrCat(const Pieces&... pieces) {
  Str joined;
  StrAppend(joined, pieces...);
  return joined;
}

}  // namespace corvane
