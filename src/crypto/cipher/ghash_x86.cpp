// GHASH is POLYVAL on blocks whose bytes are reversed (RFC 8452, appendix A), and POLYVAL has its
// bits in the order that PCLMULQDQ works in.

#include "crypto/cipher/ghash_x86.h"

#include <wmmintrin.h>

#include <cstddef>

#include "crypto/cipher/x86_vector.h"

#define CLMUL [[gnu::target("pclmul,ssse3")]]

namespace corvane {
namespace {

constexpr std::size_t kPowers = sizeof(GhashKeyPowers) / kAesBlockSize;

// Which halves of its operands PCLMULQDQ multiplies.
constexpr int kLowByLow = 0x00;
constexpr int kLowByHigh = 0x10;
constexpr int kHighByHigh = 0x11;

// x^128 = x^127 + x^126 + x^121 + 1.
__m128i Reduction() { return _mm_set_epi64x(static_cast<std::int64_t>(0xC2ULL << 56), 1); }

__m128i SwapHalves(__m128i value) { return _mm_shuffle_epi32(value, _MM_SHUFFLE(1, 0, 3, 2)); }

__m128i MultiplyByX(__m128i value) {
  const __m128i overflow = _mm_shuffle_epi32(_mm_srai_epi32(value, 31), _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i carry = _mm_slli_si128(_mm_srli_epi64(value, 63), 8);
  return _mm_slli_epi64(value, 1) ^ carry ^ (overflow & Reduction());
}

// A sum of products, each made of three multiplications by Karatsuba's method.
class ProductSum {
 public:
  CLMUL void Add(__m128i a, __m128i b) {
    low_ ^= _mm_clmulepi64_si128(a, b, kLowByLow);
    high_ ^= _mm_clmulepi64_si128(a, b, kHighByHigh);
    mixed_ ^= _mm_clmulepi64_si128(a ^ SwapHalves(a), b ^ SwapHalves(b), kLowByLow);
  }

  // The sum times x^-128, by two steps of Montgomery's reduction.
  CLMUL __m128i Reduce() const {
    const __m128i middle = mixed_ ^ low_ ^ high_;
    __m128i low = low_ ^ _mm_slli_si128(middle, 8);
    low = SwapHalves(low) ^ _mm_clmulepi64_si128(low, Reduction(), kLowByHigh);
    low = SwapHalves(low) ^ _mm_clmulepi64_si128(low, Reduction(), kLowByHigh);
    return high_ ^ _mm_srli_si128(middle, 8) ^ low;
  }

 private:
  __m128i low_ = {};
  __m128i mixed_ = {};
  __m128i high_ = {};
};

// Takes groups of kCount blocks while there are any, and returns the rest.
template <std::size_t kCount>
CLMUL ByteView AddGroups(const GhashKeyPowers& powers, AesBlock& hash, ByteView blocks) {
  __m128i reversed = ReverseBytes(LoadVector(hash.data()));
  for (; blocks.size() >= kCount * kAesBlockSize; blocks = blocks.subspan(kCount * kAesBlockSize)) {
    // The first block comes last, since it alone has to wait for the group before.
    ProductSum sum;
#pragma GCC unroll 8
    for (std::size_t power = 0; power < kCount; ++power) {
      const std::size_t index = kCount - 1 - power;
      const __m128i block = ReverseBytes(LoadVector(&blocks[index * kAesBlockSize]));
      sum.Add(index == 0 ? block ^ reversed : block, LoadVector(&powers[power * kAesBlockSize]));
    }
    reversed = sum.Reduce();
  }
  StoreVector(hash.data(), ReverseBytes(reversed));
  return blocks;
}

}  // namespace

void ClmulGhashSetKey(const AesBlock& key, GhashKeyPowers& powers) {
  const __m128i first = MultiplyByX(ReverseBytes(LoadVector(key.data())));
  StoreVector(powers.data(), first);
  for (std::size_t i = 1; i < kPowers; ++i) {
    ProductSum next;
    next.Add(LoadVector(&powers[(i - 1) * kAesBlockSize]), first);
    StoreVector(&powers[i * kAesBlockSize], next.Reduce());
  }
}

void ClmulGhashAddBlocks(const GhashKeyPowers& powers, AesBlock& hash, ByteView blocks) {
  const ByteView rest = AddGroups<kPowers>(powers, hash, blocks);
  AddGroups<1>(powers, hash, rest);
}

}  // namespace corvane
