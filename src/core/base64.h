// Base64 as in RFC 4648.

#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

enum class Base64Alphabet {
  kStandard,
  kUrlSafe,  // With '-' and '_', and written without padding.
};

enum class Base64Lines {
  kOne,
  kWrapped,  // CR LF between lines of 64 characters, and none after the last.
};

Str Base64Encode(ByteView bytes, Base64Lines lines = Base64Lines::kOne,
                 Base64Alphabet alphabet = Base64Alphabet::kStandard);

// Reads up to the first '=' or NUL, and passes over what is not of the alphabet.
Str Base64Decode(std::string_view text, Base64Alphabet alphabet = Base64Alphabet::kStandard);

}  // namespace corvane
