// The SHA-2 family (FIPS 180-4).

#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "core/bytes.h"
#include "crypto/hash/md_hash.h"

namespace corvane {

using Sha256Words = std::array<std::uint32_t, 8>;
using Sha512Words = std::array<std::uint64_t, 8>;

// Each word is the low half of the matching word in kSha384Initial. Sha224 shares its transform
// with Sha256, so only this start and the digest of 28 bytes, seven of the eight words, set it
// apart.
inline constexpr Sha256Words kSha224Initial = {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939,
                                               0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4};
// Each word is the high half of the matching word in kSha512Initial.
inline constexpr Sha256Words kSha256Initial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
inline constexpr Sha512Words kSha384Initial = {
    0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
    0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4};
inline constexpr Sha512Words kSha512Initial = {
    0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
    0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};
// A start of its own keeps this digest from being a mere prefix of the SHA-512 digest. Its 28
// bytes end halfway through the fourth word.
inline constexpr Sha512Words kSha512T224Initial = {
    0x8c3d37c819544da2, 0x73e1996689dcd4d6, 0x1dfab7ae32ff9c82, 0x679dd514582f9fcf,
    0x0f6d2b697bd44da8, 0x77e36f7304c48942, 0x3f9d85a86a1d36c8, 0x1112e6ad91d692a1};
inline constexpr Sha512Words kSha512T256Initial = {
    0x22312194fc2bf72c, 0x9f555fa3c84c64c2, 0x2393b86b6f53b151, 0x963877195940eabd,
    0x96283ee2a88effe3, 0xbe5e1e2553863992, 0x2b0199fc2c85b8aa, 0x0eb72ddc81c52ca2};

// Updates the words in place. The view must hold whole blocks of 64 bytes, as nothing is padded
// here.
void Sha256Transform(Sha256Words& words, ByteView blocks);
// A block is 128 bytes here, sixteen words of eight bytes.
void Sha512Transform(Sha512Words& words, ByteView blocks);

using Sha224 = MdHash<kSha224Initial, Sha256Transform, std::endian::big, 224 / 8>;
using Sha256 = MdHash<kSha256Initial, Sha256Transform, std::endian::big>;
using Sha384 = MdHash<kSha384Initial, Sha512Transform, std::endian::big, 384 / 8>;
using Sha512 = MdHash<kSha512Initial, Sha512Transform, std::endian::big>;
using Sha512T224 = MdHash<kSha512T224Initial, Sha512Transform, std::endian::big, 224 / 8>;
using Sha512T256 = MdHash<kSha512T256Initial, Sha512Transform, std::endian::big, 256 / 8>;

}  // namespace corvane
