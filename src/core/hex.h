#pragma once

#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

// The byte that the text's first two digits stand for; 0xFF when it does not begin with two.
std::uint8_t HexPairToByte(std::string_view text);

// Appends two lowercase digits for each byte.
void StrAppendHex(Str& out, ByteView bytes);

// Appends HexPairToByte of each pair, and of an odd last digit.
void StrAppendFromHex(Str& out, std::string_view text);

// The same as new strings.
Str ToHex(ByteView bytes);
Str FromHex(std::string_view text);

}  // namespace corvane
