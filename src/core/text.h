// Case, trimming, cutting and numbers in ASCII text, whatever the host's locale is.

#pragma once

#include <cstdint>
#include <string_view>

#include "core/str.h"

namespace corvane {

constexpr char ToUpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

Str StrToUpperAscii(std::string_view text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// The text at a pointer from outside, where null stands for the empty text.
template <typename Char>
constexpr std::basic_string_view<Char> TextOrEmpty(const Char* text) {
  return text != nullptr ? text : std::basic_string_view<Char>();
}

// What a C function reads of the text: all before its first NUL.
constexpr std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

// Without blanks, control characters and bytes from 0x80 on at either end.
std::string_view StrTrim(std::string_view text);
std::string_view StrTrimChar(std::string_view text, char c);
std::string_view StrTrimTrailingCrlf(std::string_view text);

// Takes what comes before the first of the delimiters off the text, and that delimiter too. Without
// one it takes all.
std::string_view TakeUntil(std::string_view& text, std::string_view delimiters);

// 0 to 15 for a hexadecimal digit of either case, else -1.
int HexDigitValue(char c);
inline bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }

// These read an optional sign and then as many digits as there are; none give 0. They pass over
// no blanks and wrap around on overflow.
std::int32_t ParseInt(std::string_view text);
std::int64_t ParseInt64(std::string_view text);
std::int32_t ParseHex(std::string_view text);
std::int64_t ParseHex64(std::string_view text);

// Hexadecimal after "0x" or "0X", else decimal.
std::int64_t ParseNumber(std::string_view text);

}  // namespace corvane
