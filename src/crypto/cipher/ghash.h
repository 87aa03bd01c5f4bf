#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/secret_array.h"
#include "crypto/cipher/aes.h"
#include "crypto/cipher/ghash_x86.h"

namespace corvane {

// GHASH (NIST SP 800-38D, section 6.4) over bytes that come in pieces of any length. Setting the
// key chooses the processor's carry-less multiplication if it has one.
class Ghash {
 public:
  void SetKey(const AesBlock& key);

  // Begins a new hash with the same key.
  void Reset();

  void Add(ByteView bytes);

  // Fills up with zeros a block that has been begun.
  void Pad();

  // Pads, adds the block that holds both sizes in bits, and returns the hash.
  AesBlock Finish(std::uint64_t first_size, std::uint64_t second_size);

 private:
  // An element of GF(2^128), read big-endian: the coefficient of x^0 is the top bit of `high`.
  struct Element {
    std::uint64_t high;
    std::uint64_t low;
  };

  void BuildMultiples(const AesBlock& key);
  void AddBlocks(ByteView blocks);
  void GcmMultiplyH();

  AesBlock hash_;
  std::size_t partial_size_ = 0;  // Bytes that are in hash_, but not multiplied yet.
  bool accelerated_ = false;
  SecretArray<Element, 16> multiples_;  // The key times each polynomial of four bits.
  GhashKeyPowers powers_;
};

}  // namespace corvane
