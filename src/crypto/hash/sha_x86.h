// SHA-1 and SHA-256 with the processor's SHA instructions.

#pragma once

#include <array>
#include <cstdint>

#include "core/bytes.h"

namespace corvane {

bool HasShaInstructions();

// Carry the chaining words over whole blocks. Only for a processor that HasShaInstructions.
void Sha1TransformX86(std::array<std::uint32_t, 5>& words, ByteView blocks);
void Sha256TransformX86(std::array<std::uint32_t, 8>& words, ByteView blocks);

// The same for two messages at once, whose rounds interleave, so that neither waits on the other.
// The two views hold the same number of blocks.
void Sha1TransformX86Pair(std::array<std::uint32_t, 5>& first, ByteView first_blocks,
                          std::array<std::uint32_t, 5>& second, ByteView second_blocks);

}  // namespace corvane
