#include "core/hex.h"

#include "core/text.h"

namespace corvane {

std::uint8_t HexPairToByte(std::string_view text) {
  if (text.size() < 2 || !IsHexDigit(text[0]) || !IsHexDigit(text[1])) return 0xFF;
  return static_cast<std::uint8_t>(HexDigitValue(text[0]) << 4 | HexDigitValue(text[1]));
}

void StrAppendHex(Str& out, ByteView bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  for (const std::uint8_t byte : bytes) {
    out.Append(1, kDigits[byte >> 4]);
    out.Append(1, kDigits[byte & 0xF]);
  }
}

void StrAppendFromHex(Str& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); i += 2) out.AppendByte(HexPairToByte(text.substr(i)));
}

Str ToHex(ByteView bytes) {
  Str text;
  StrAppendHex(text, bytes);
  return text;
}

Str FromHex(std::string_view text) {
  Str bytes;
  StrAppendFromHex(bytes, text);
  return bytes;
}

}  // namespace corvane
