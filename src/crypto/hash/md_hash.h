// The Merkle-Damgard frame that MD4, MD5, RIPEMD-160, SHA-1 and SHA-2 share.

#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/hash/block_buffer.h"

namespace corvane {

inline constexpr std::size_t kWordsPerBlock = 16;

template <typename Word>
using BlockWords = std::array<Word, kWordsPerBlock>;

// A running hash. It starts from the chaining words `kInitial`, which `Transform` carries over any
// number of whole blocks. A copy goes on independently. `PairTransform`, where there is one, does
// the same for two messages at once, over the same number of blocks each.
template <const auto& kInitial, auto Transform, std::endian kOrder,
          std::size_t kDigestBytes = sizeof(kInitial), auto PairTransform = nullptr>
class MdHash {
  using Word = typename std::remove_cvref_t<decltype(kInitial)>::value_type;

 public:
  static constexpr std::size_t kDigestSize = kDigestBytes;
  static constexpr std::size_t kBlockSize = kWordsPerBlock * sizeof(Word);

  void Update(ByteView data) { buffer_.Feed(data, Transformer()); }

  // The same as `first.Update(first_data); second.Update(second_data);` for two different hashes.
  // The blocks that both messages have whole go through PairTransform side by side.
  static void UpdatePair(MdHash& first, ByteView first_data, MdHash& second, ByteView second_data) {
    if constexpr (!std::is_null_pointer_v<decltype(PairTransform)>) {
      first_data = first.buffer_.Complete(first_data, first.Transformer());
      second_data = second.buffer_.Complete(second_data, second.Transformer());
      const std::size_t shorter = std::min(first_data.size(), second_data.size());
      const std::size_t common = shorter - shorter % kBlockSize;
      if (common > 0) {
        PairTransform(first.words_, first_data.first(common), second.words_,
                      second_data.first(common));
        first.buffer_.Skip(common);
        second.buffer_.Skip(common);
      }
      first_data = first_data.subspan(common);
      second_data = second_data.subspan(common);
    }
    first.Update(first_data);
    second.Update(second_data);
  }

  // The digest of all that was fed so far.
  Str Final() const {
    MdHash padded = *this;
    padded.Pad();
    Str digest;
    for (const Word word : padded.words_) Store(digest.Extend(sizeof(Word)).data(), word);
    digest.Resize(kDigestSize);
    return digest;
  }

 private:
  static constexpr std::size_t kLengthSize = 2 * sizeof(Word);

  auto Transformer() {
    return [this](ByteView blocks) { Transform(words_, blocks); };
  }

  template <typename T>
  static void Store(std::uint8_t* bytes, T value) {
    kOrder == std::endian::big ? StoreBigEndian(bytes, value) : StoreLittleEndian(bytes, value);
  }

  // A one bit, zeros, and the message's length in bits at the end of a block. The upper half of a
  // 128-bit length stays zero: it would take 2^61 bytes to reach it.
  void Pad() {
    std::array<std::uint8_t, kBlockSize + kLengthSize> padding{0x80};
    const std::size_t size = buffer_.room() + (buffer_.room() > kLengthSize ? 0 : kBlockSize);
    const std::uint64_t bits = buffer_.message_size() * 8;
    Store(&padding[size - sizeof(bits)], bits);
    Update(ByteView(padding).first(size));
  }

  SecretArray<Word, kInitial.size()> words_{kInitial};
  BlockBuffer<kBlockSize> buffer_;
};

// Carries the chaining words over whole blocks. `compress` gets them and a block's sixteen words,
// which it may overwrite, and returns the next chaining words.
template <std::endian kOrder, typename Word, std::size_t kCount, typename Compress>
void CompressBlocks(std::array<Word, kCount>& words, ByteView blocks, const Compress& compress) {
  SecretArray<Word, kWordsPerBlock> block;
  for (const std::uint8_t* next = blocks.data(); next != blocks.data() + blocks.size();) {
    for (Word& word : block) {
      word = kOrder == std::endian::big ? LoadBigEndian<Word>(next) : LoadLittleEndian<Word>(next);
      next += sizeof(Word);
    }
    words = compress(words, block);
  }
}

// Word by word, as most compression functions end.
template <typename Word, std::size_t kCount>
constexpr std::array<Word, kCount> AddWords(std::array<Word, kCount> sum,
                                            const std::array<Word, kCount>& other) {
#pragma GCC unroll 8
  for (std::size_t i = 0; i < kCount; ++i) sum[i] += other[i];
  return sum;
}

// The bit functions of the rounds, named as in FIPS 180-4.

template <typename Word>
constexpr Word Choose(Word selector, Word if_set, Word if_clear) {
  return if_clear ^ (selector & (if_set ^ if_clear));
}

template <typename Word>
constexpr Word Majority(Word x, Word y, Word z) {
  return (x & y) | (z & (x | y));
}

template <typename Word>
constexpr Word Parity(Word x, Word y, Word z) {
  return x ^ y ^ z;
}

}  // namespace corvane
