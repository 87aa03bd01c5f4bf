// SHA-1 (FIPS 180-4).

#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "core/bytes.h"
#include "crypto/hash/md_hash.h"

namespace corvane {

using Sha1Words = std::array<std::uint32_t, 5>;

inline constexpr Sha1Words kSha1Initial = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476,
                                           0xc3d2e1f0};

void Sha1Transform(Sha1Words& words, ByteView blocks);

// Two messages at once, each as Sha1Transform would carry it. The views hold the same number of
// blocks.
void Sha1TransformPair(Sha1Words& first, ByteView first_blocks, Sha1Words& second,
                       ByteView second_blocks);

using Sha1State =
    MdHash<kSha1Initial, Sha1Transform, std::endian::big, sizeof(kSha1Initial), Sha1TransformPair>;

}  // namespace corvane
