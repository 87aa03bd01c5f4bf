#include "core/base64.h"

#include <algorithm>
#include <array>

namespace corvane {
namespace {

constexpr std::size_t kGroupBytes = 3;
constexpr std::size_t kLineBytes = 48;
constexpr int kDigitBits = 6;

std::string_view DigitsOf(Base64Alphabet alphabet) {
  return alphabet == Base64Alphabet::kUrlSafe
             ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
             : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

void AppendGroup(Str& out, ByteView group, Base64Alphabet alphabet) {
  std::array<std::uint8_t, 4> padded{};
  std::ranges::copy(group, padded.begin());
  auto bits = LoadBigEndian<std::uint32_t>(padded.data());
  for (std::size_t i = 0; i <= group.size(); ++i, bits <<= kDigitBits) {
    out.Append(1, DigitsOf(alphabet)[bits >> (32 - kDigitBits)]);
  }
  if (alphabet == Base64Alphabet::kStandard) out.Append(kGroupBytes - group.size(), '=');
}

}  // namespace

Str Base64Encode(ByteView bytes, Base64Lines lines, Base64Alphabet alphabet) {
  Str out;
  for (std::size_t i = 0; i < bytes.size(); i += kGroupBytes) {
    if (lines == Base64Lines::kWrapped && i > 0 && i % kLineBytes == 0) out.Append("\r\n");
    AppendGroup(out, bytes.subspan(i, std::min(kGroupBytes, bytes.size() - i)), alphabet);
  }
  return out;
}

Str Base64Decode(std::string_view text, Base64Alphabet alphabet) {
  Str out;
  std::uint32_t bits = 0;
  int bit_count = 0;
  for (const char c : text) {
    // Padding right after a group's first digit makes a byte of those six bits.
    if (c == '=' && bit_count == kDigitBits) out.AppendByte(static_cast<std::uint8_t>(bits << 2));
    if (c == '=' || c == '\0') break;

    const std::size_t digit = DigitsOf(alphabet).find(c);
    if (digit == std::string_view::npos) continue;
    bits = bits << kDigitBits | static_cast<std::uint32_t>(digit);
    bit_count += kDigitBits;
    if (bit_count >= 8) {
      bit_count -= 8;
      out.AppendByte(static_cast<std::uint8_t>(bits >> bit_count));
    }
  }
  return out;
}

}  // namespace corvane
