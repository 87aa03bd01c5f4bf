#include "core/text.h"

#include <algorithm>

namespace corvane {
namespace {

std::string_view TrimWhile(std::string_view text, auto is_trimmed) {
  while (!text.empty() && is_trimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_trimmed(text.back())) text.remove_suffix(1);
  return text;
}

std::int64_t ParseInBase(std::string_view text, int base) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);

  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0 || digit >= base) break;
    value = value * base + digit;
  }
  return static_cast<std::int64_t>(negative ? 0 - value : value);
}

}  // namespace

Str StrToUpperAscii(std::string_view text) {
  Str upper(text);
  std::ranges::transform(text, upper.data(), ToUpperAscii);
  return upper;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, ToUpperAscii, ToUpperAscii);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string_view StrTrim(std::string_view text) {
  return TrimWhile(text, [](char c) { return static_cast<signed char>(c) <= ' '; });
}

std::string_view StrTrimChar(std::string_view text, char c) {
  return TrimWhile(text, [c](char other) { return other == c; });
}

std::string_view StrTrimTrailingCrlf(std::string_view text) {
  while (text.ends_with('\r') || text.ends_with('\n')) text.remove_suffix(1);
  return text;
}

std::string_view TakeUntil(std::string_view& text, std::string_view delimiters) {
  const std::string_view piece = text.substr(0, text.find_first_of(delimiters));
  text.remove_prefix(std::min(piece.size() + 1, text.size()));
  return piece;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char upper = ToUpperAscii(c);
  return upper >= 'A' && upper <= 'F' ? upper - 'A' + 10 : -1;
}

std::int32_t ParseInt(std::string_view text) { return static_cast<std::int32_t>(ParseInt64(text)); }

std::int64_t ParseInt64(std::string_view text) { return ParseInBase(text, 10); }

std::int32_t ParseHex(std::string_view text) { return static_cast<std::int32_t>(ParseHex64(text)); }

std::int64_t ParseHex64(std::string_view text) { return ParseInBase(text, 16); }

std::int64_t ParseNumber(std::string_view text) {
  return StartsWithIgnoringCase(text, "0x") ? ParseHex64(text.substr(2)) : ParseInt64(text);
}

}  // namespace corvane
