#pragma once

#include <cstddef>

#include "core/str.h"

namespace corvane {

enum class CipherPadding {
  kNone = 1,
  kPkcs7 = 2,     // Every byte holds the count.
  kZeros = 3,     // Removing it takes the message's own last zeros too.
  kAnsiX923 = 4,  // Zeros, then the count.
  kIso10126 = 5,  // Random bytes, then the count.
};

// Fills `text` up to whole blocks, by a whole block if they are whole already; kNone adds nothing.
// Fails with kRandomFailed, or with kInvalidPadding if the count does not fit into its byte.
[[nodiscard]] int AppendPadding(CipherPadding padding, std::size_t block_size, Str& text);

// Fails with kInvalidPadding if `text` is shorter than its count says. The bytes before the count
// are not examined.
[[nodiscard]] int RemovePadding(CipherPadding padding, Str& text);

}  // namespace corvane
