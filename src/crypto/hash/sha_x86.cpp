#include "crypto/hash/sha_x86.h"

#include <immintrin.h>

#include <array>
#include <cstddef>

#include "crypto/cpu_features.h"
#include "crypto/hash/sha2_constants.h"

#define SHA_TARGET gnu::target("sha,ssse3,sse4.1")

namespace corvane {
namespace {

constexpr std::size_t kBlockSize = 64;

// The instructions work on groups of four rounds, and so on four words of the message schedule at
// a time. This is a window on its last four groups, which unrolled loops keep in registers.
class Schedule {
 public:
  Schedule() = default;

  // `byte_order` shuffles sixteen bytes of the block into the words of a group.
  [[SHA_TARGET]] Schedule(const std::uint8_t* block, __m128i byte_order) {
#pragma GCC unroll 4
    for (std::size_t i = 0; i < kSize; ++i) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block) + i);
      groups_[i] = _mm_shuffle_epi8(bytes, byte_order);
    }
  }

  // These return the words of a group, and have to be called for each group in turn.

  [[SHA_TARGET]] __m128i Sha1Group(std::size_t i) {
    if (i < kSize) return At(i);
    const __m128i partial = _mm_xor_si128(_mm_sha1msg1_epu32(At(i - 4), At(i - 3)), At(i - 2));
    return At(i) = _mm_sha1msg2_epu32(partial, At(i - 1));
  }

  [[SHA_TARGET]] __m128i Sha256Group(std::size_t i) {
    if (i < kSize) return At(i);
    const __m128i seven_back = _mm_alignr_epi8(At(i - 1), At(i - 2), sizeof(std::uint32_t));
    const __m128i partial = _mm_add_epi32(_mm_sha256msg1_epu32(At(i - 4), At(i - 3)), seven_back);
    return At(i) = _mm_sha256msg2_epu32(partial, At(i - 1));
  }

 private:
  static constexpr std::size_t kSize = kBlockSize / sizeof(__m128i);

  __m128i& At(std::size_t i) { return groups_[i % kSize]; }

  __m128i groups_[kSize];
};

// The first word goes into the highest lane.
__m128i Pack(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return _mm_set_epi32(a, b, c, d);
}

// The word at that place among the arguments of Pack.
template <int kPlace>
[[SHA_TARGET]] std::uint32_t Unpack(__m128i packed) {
  return _mm_extract_epi32(packed, 3 - kPlace);
}

// A message's chaining words, as the instructions take them.
struct Sha1Lane {
  __m128i abcd;
  __m128i e;
};

// Twenty rounds of each lane, a group of four at a time in one lane after the other, so that the
// lanes' chains of sha1rnds4 overlap. The word e is what a was four rounds earlier, rotated. So
// from a block's second group on, `e` holds that earlier `abcd`, and sha1nexte does the rotation.
template <int kStage, std::size_t kLanes>
[[SHA_TARGET, gnu::always_inline]] inline void Sha1Stage(std::array<Sha1Lane, kLanes>& lanes,
                                                         std::array<Schedule, kLanes>& schedules) {
  constexpr std::size_t kGroupsPerStage = 5;
#pragma GCC unroll 5
  for (std::size_t i = kStage * kGroupsPerStage; i < (kStage + 1) * kGroupsPerStage; ++i) {
#pragma GCC unroll 2
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      auto& [abcd, e] = lanes[lane];
      const __m128i words = schedules[lane].Sha1Group(i);
      const __m128i input = i == 0 ? _mm_add_epi32(e, words) : _mm_sha1nexte_epu32(e, words);
      e = abcd;
      abcd = _mm_sha1rnds4_epu32(abcd, input, kStage);
    }
  }
}

// Carries each lane's chaining words over `block_count` blocks, which begin at its entry of
// `blocks`.
template <std::size_t kLanes>
[[SHA_TARGET, gnu::always_inline]] inline void Sha1Lanes(
    const std::array<std::array<std::uint32_t, 5>*, kLanes>& words,
    std::array<const std::uint8_t*, kLanes> blocks, std::size_t block_count) {
  const __m128i reverse_all = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  std::array<Sha1Lane, kLanes> lanes;
#pragma GCC unroll 2
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    const auto& [a, b, c, d, e] = *words[lane];
    lanes[lane] = {Pack(a, b, c, d), Pack(e, 0, 0, 0)};
  }
  for (std::size_t block = 0; block < block_count; ++block) {
    const std::array<Sha1Lane, kLanes> start = lanes;
    std::array<Schedule, kLanes> schedules;
#pragma GCC unroll 2
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      schedules[lane] = Schedule(blocks[lane], reverse_all);
      blocks[lane] += kBlockSize;
    }
    Sha1Stage<0>(lanes, schedules);
    Sha1Stage<1>(lanes, schedules);
    Sha1Stage<2>(lanes, schedules);
    Sha1Stage<3>(lanes, schedules);
#pragma GCC unroll 2
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      lanes[lane].e = _mm_sha1nexte_epu32(lanes[lane].e, start[lane].e);
      lanes[lane].abcd = _mm_add_epi32(lanes[lane].abcd, start[lane].abcd);
    }
  }
#pragma GCC unroll 2
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    const auto [abcd, e] = lanes[lane];
    *words[lane] = {Unpack<0>(abcd), Unpack<1>(abcd), Unpack<2>(abcd), Unpack<3>(abcd),
                    Unpack<0>(e)};
  }
}

}  // namespace

bool HasShaInstructions() {
  const CpuFeatures& cpu = UsableCpuFeatures();
  return cpu.sha_ni && cpu.ssse3 && cpu.sse41;
}

[[SHA_TARGET]] void Sha1TransformX86(std::array<std::uint32_t, 5>& words, ByteView blocks) {
  Sha1Lanes<1>({&words}, {blocks.data()}, blocks.size() / kBlockSize);
}

[[SHA_TARGET]] void Sha1TransformX86Pair(std::array<std::uint32_t, 5>& first, ByteView first_blocks,
                                         std::array<std::uint32_t, 5>& second,
                                         ByteView second_blocks) {
  Sha1Lanes<2>({&first, &second}, {first_blocks.data(), second_blocks.data()},
               first_blocks.size() / kBlockSize);
}

[[SHA_TARGET]] void Sha256TransformX86(std::array<std::uint32_t, 8>& words, ByteView blocks) {
  constexpr std::size_t kGroupCount = sizeof(kSha256RoundConstants) / sizeof(__m128i);
  const auto* const constants = reinterpret_cast<const __m128i*>(kSha256RoundConstants.data());
  const __m128i reverse_each = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  __m128i abef = Pack(words[0], words[1], words[4], words[5]);
  __m128i cdgh = Pack(words[2], words[3], words[6], words[7]);
  for (; !blocks.empty(); blocks = blocks.subspan(kBlockSize)) {
    const __m128i start_abef = abef;
    const __m128i start_cdgh = cdgh;
    Schedule schedule(blocks.data(), reverse_each);
#pragma GCC unroll 16
    for (std::size_t i = 0; i < kGroupCount; ++i) {
      const __m128i input = _mm_add_epi32(schedule.Sha256Group(i), _mm_loadu_si128(constants + i));
      // Two rounds make the old abef the new cdgh, so the two trade places twice.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, input);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_unpackhi_epi64(input, input));
    }
    abef = _mm_add_epi32(abef, start_abef);
    cdgh = _mm_add_epi32(cdgh, start_cdgh);
  }
  words = {Unpack<0>(abef), Unpack<1>(abef), Unpack<0>(cdgh), Unpack<1>(cdgh),
           Unpack<2>(abef), Unpack<3>(abef), Unpack<2>(cdgh), Unpack<3>(cdgh)};
}

}  // namespace corvane
