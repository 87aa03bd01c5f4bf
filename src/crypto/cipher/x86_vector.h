// Blocks of 16 bytes in the processor's vector registers.

#pragma once

#include <tmmintrin.h>

namespace corvane {

// The load is the unaligned one, so `bytes` may have any alignment.
inline __m128i LoadVector(const void* bytes) {
  return _mm_loadu_si128(static_cast<const __m128i*>(bytes));
}

inline void StoreVector(void* bytes, __m128i vector) {
  _mm_storeu_si128(static_cast<__m128i*>(bytes), vector);
}

// Needs SSSE3. The mask lists the highest byte first, so result byte 0 takes source byte 15.
[[gnu::target("ssse3")]] inline __m128i ReverseBytes(__m128i vector) {
  return _mm_shuffle_epi8(vector,
                          _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

}  // namespace corvane
