#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"

namespace corvane {

enum class CipherDirection { kDecrypt = 0, kEncrypt = 1 };

// A keyed permutation of blocks, on which the modes are built. It checks no lengths: the caller
// vouches for those of keys and blocks, as CipherCtx does.
class BlockCipher {
 public:
  virtual ~BlockCipher() = default;

  // Prepares both directions.
  virtual void SetKey(ByteView key) = 0;

  // Transform one block in place.
  virtual void EncryptBlock(MutableBytes block) const = 0;
  virtual void DecryptBlock(MutableBytes block) const = 0;
};

// Adds the first bytes of `mask` to all of `data`.
inline void XorInto(MutableBytes data, ByteView mask) {
  std::size_t i = 0;
  // A word at a time: a cipher that loads words which were stored as bytes has to wait for them.
  using Word = std::uint64_t;
  for (; i + sizeof(Word) <= data.size(); i += sizeof(Word)) {
    StoreLittleEndian(&data[i],
                      LoadLittleEndian<Word>(&data[i]) ^ LoadLittleEndian<Word>(&mask[i]));
  }
  for (; i < data.size(); ++i) data[i] ^= mask[i];
}

// Adds one to a big-endian number, which wraps around.
inline void IncrementCounter(MutableBytes counter) {
  for (std::size_t i = counter.size(); i-- > 0;) {
    if (++counter[i] != 0) return;
  }
}

}  // namespace corvane
