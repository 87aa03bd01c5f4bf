/*
 * Runs AES rounds with the processor's instructions, on one block or on eight at once. RunRounds
 * is the core of all the entry points. CBC decryption and counter mode go through group templates,
 * first with eight lanes and then with one for what is left, and hand over their position through
 * the chain or counter in memory. The modes need whole blocks.
 */
#include "crypto/cipher/aes_x86.h"

#include <wmmintrin.h>

#include <cstddef>

#include "crypto/cipher/x86_vector.h"

// Lets single functions use these instructions while the rest of the program is built without
// them.
#define AES_NI [[gnu::target("aes,ssse3")]]

namespace corvane {
namespace {

using RoundKeys = Rijndael::RoundKeys;
using enum CipherDirection;

constexpr std::size_t kBlockSize = sizeof(__m128i);
constexpr std::size_t kRoundKeyWords = 4;

// A round takes several cycles, in which the processor can begin it for other blocks. The loops
// over the lanes are unrolled so that the blocks stay in registers.
constexpr std::size_t kParallelLanes = 8;

template <CipherDirection kDirection, std::size_t kLanes>
AES_NI [[gnu::always_inline]] inline void RunRounds(RoundKeys keys, __m128i (&lanes)[kLanes]) {
  // Where the last round key begins. A 128-bit key has 44 words, so this is 40 and the loop below
  // runs nine rounds, with the keys at 4 to 36.
  const std::size_t last = keys.size() - kRoundKeyWords;
  __m128i key = LoadVector(keys.data());
#pragma GCC unroll 8
  for (__m128i& lane : lanes) lane ^= key;
  for (std::size_t i = kRoundKeyWords; i < last; i += kRoundKeyWords) {
    key = LoadVector(&keys[i]);
#pragma GCC unroll 8
    for (__m128i& lane : lanes) {
      // _mm_aesdec_si128 computes the equivalent inverse cipher. It needs the decryption schedule,
      // with keys in order of use and the inner ones passed through InvMixColumns.
      lane = kDirection == kEncrypt ? _mm_aesenc_si128(lane, key) : _mm_aesdec_si128(lane, key);
    }
  }
  key = LoadVector(&keys[last]);
#pragma GCC unroll 8
  for (__m128i& lane : lanes) {
    lane =
        kDirection == kEncrypt ? _mm_aesenclast_si128(lane, key) : _mm_aesdeclast_si128(lane, key);
  }
}

template <CipherDirection kDirection>
AES_NI __m128i CryptBlock(RoundKeys keys, __m128i block) {
  __m128i lanes[] = {block};
  RunRounds<kDirection>(keys, lanes);
  return lanes[0];
}

// The next two take groups of kLanes blocks while there are any, and return the rest.

template <std::size_t kLanes>
AES_NI MutableBytes DecryptCbcGroups(RoundKeys keys, MutableBytes chain, MutableBytes blocks) {
  // A plaintext block depends only on its own ciphertext and the one before. Both are known from
  // the start, so the lanes need not wait for each other.
  __m128i previous = LoadVector(chain.data());
  for (; blocks.size() >= kLanes * kBlockSize; blocks = blocks.subspan(kLanes * kBlockSize)) {
    __m128i lanes[kLanes];
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kLanes; ++i) lanes[i] = LoadVector(&blocks[i * kBlockSize]);
    RunRounds<kDecrypt>(keys, lanes);
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kLanes; ++i) {
      const __m128i plaintext = lanes[i] ^ previous;
      // The ciphertext must be read again before the plaintext replaces it, since it is the mask
      // for the next block.
      previous = LoadVector(&blocks[i * kBlockSize]);
      StoreVector(&blocks[i * kBlockSize], plaintext);
    }
  }
  StoreVector(chain.data(), previous);
  return blocks;
}

template <std::size_t kLanes>
AES_NI MutableBytes CryptCounterGroups(RoundKeys keys, MutableBytes counter, MutableBytes blocks) {
  // Reversing the block puts the big-endian count into the lowest 32-bit element, where it can be
  // added to. _mm_add_epi32 carries nothing into the next element, so the count wraps as in the
  // portable loop.
  __m128i reversed = ReverseBytes(LoadVector(counter.data()));
  for (; blocks.size() >= kLanes * kBlockSize; blocks = blocks.subspan(kLanes * kBlockSize)) {
    __m128i lanes[kLanes];
#pragma GCC unroll 8
    for (__m128i& lane : lanes) {
      lane = ReverseBytes(reversed);
      reversed = _mm_add_epi32(reversed, _mm_set_epi32(0, 0, 0, 1));
    }
    RunRounds<kEncrypt>(keys, lanes);
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kLanes; ++i) {
      StoreVector(&blocks[i * kBlockSize], LoadVector(&blocks[i * kBlockSize]) ^ lanes[i]);
    }
  }
  StoreVector(counter.data(), ReverseBytes(reversed));
  return blocks;
}

}  // namespace

void AesNiEncryptBlock(RoundKeys keys, MutableBytes block) {
  StoreVector(block.data(), CryptBlock<kEncrypt>(keys, LoadVector(block.data())));
}

void AesNiDecryptBlock(RoundKeys keys, MutableBytes block) {
  StoreVector(block.data(), CryptBlock<kDecrypt>(keys, LoadVector(block.data())));
}

void AesNiEncryptCbc(RoundKeys keys, MutableBytes chain, MutableBytes blocks) {
  __m128i previous = LoadVector(chain.data());
  for (; !blocks.empty(); blocks = blocks.subspan(kBlockSize)) {
    // The input of a block includes the ciphertext before it, so encryption cannot share out its
    // blocks over lanes.
    previous = CryptBlock<kEncrypt>(keys, previous ^ LoadVector(blocks.data()));
    StoreVector(blocks.data(), previous);
  }
  StoreVector(chain.data(), previous);
}

void AesNiDecryptCbc(RoundKeys keys, MutableBytes chain, MutableBytes blocks) {
  // Of 19 blocks, two groups of eight are done here and three are left for the next line.
  const MutableBytes rest = DecryptCbcGroups<kParallelLanes>(keys, chain, blocks);
  DecryptCbcGroups<1>(keys, chain, rest);
}

void AesNiCryptCounter32(RoundKeys keys, MutableBytes counter, MutableBytes blocks) {
  const MutableBytes rest = CryptCounterGroups<kParallelLanes>(keys, counter, blocks);
  CryptCounterGroups<1>(keys, counter, rest);
}

}  // namespace corvane
