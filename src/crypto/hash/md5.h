// MD5 (RFC 1321).

#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "core/bytes.h"
#include "crypto/hash/md_hash.h"

namespace corvane {

using Md5Words = std::array<std::uint32_t, 4>;

// Stored with the low byte first, these words read 01 23 45 67 89 ab and so on.
inline constexpr Md5Words kMd5Initial = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// Updates `words` in place, over whole 64-byte blocks.
void Md5Transform(Md5Words& words, ByteView blocks);

using Md5State = MdHash<kMd5Initial, Md5Transform, std::endian::little>;

}  // namespace corvane
