// MD4 (RFC 1320).

#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "core/bytes.h"
#include "crypto/hash/md_hash.h"

namespace corvane {

using Md4Words = std::array<std::uint32_t, 4>;

// MdHash derives the digest size from this array: four words of 4 bytes make 16.
inline constexpr Md4Words kMd4Initial = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// `blocks` has to hold whole blocks of 64 bytes.
void Md4Transform(Md4Words& words, ByteView blocks);

using Md4State = MdHash<kMd4Initial, Md4Transform, std::endian::little>;

}  // namespace corvane
