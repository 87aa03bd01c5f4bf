#pragma once

#include <cstddef>
#include <memory>

#include "crypto/cipher/block_cipher.h"

namespace corvane {

enum class CipherId {
  kAes = 0,
  kDes = 1,
  kTripleDes = 2,
  kCast128 = 3,
  kBlowfish = 4,
  kTwofish = 5,
  kIdea = 6,
  kRc4 = 7,
  kRc2 = 8,
  kTea = 9,
  kXtea = 10,
  kXxtea = 11,
  kAesGcm = 12,
  kRijndael = 13,
};

// The multiples of `step` from `min` to `max`.
struct BitLengths {
  bool Contains(std::size_t bits) const { return bits >= min && bits <= max && bits % step == 0; }

  std::size_t min = 0;
  std::size_t max = min;
  std::size_t step = 1;
};

struct CipherAlgorithm {
  CipherId id;
  BitLengths key_bits;
  BitLengths block_bits;  // These are the lengths of an IV too.

  // Null for what is not a block cipher.
  std::unique_ptr<BlockCipher> (*create)(std::size_t block_size) = nullptr;
};

// Null for an unknown id.
const CipherAlgorithm* FindCipherAlgorithm(CipherId id);

}  // namespace corvane
