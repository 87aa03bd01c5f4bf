// RIPEMD-160 (ISO/IEC 10118-3).

#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "core/bytes.h"
#include "crypto/hash/md_hash.h"

namespace corvane {

using Ripemd160Words = std::array<std::uint32_t, 5>;

// The same five words as kSha1Initial, though the two hashes share no transform.
inline constexpr Ripemd160Words kRipemd160Initial = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476,
                                                     0xc3d2e1f0};

// Updates the words in place over whole blocks of 64 bytes.
void Ripemd160Transform(Ripemd160Words& words, ByteView blocks);

using Ripemd160State = MdHash<kRipemd160Initial, Ripemd160Transform, std::endian::little>;

}  // namespace corvane
