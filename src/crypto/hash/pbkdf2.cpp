/*
 * Chains HMACs under one password, each over the MAC before it, and XORs them all into the block.
 */
#include "crypto/hash/pbkdf2.h"

#include <algorithm>
#include <functional>

#include "crypto/hash/hmac.h"

namespace corvane {

Str Pbkdf2Block(HashId prf, ByteView password, ByteView salt, std::int64_t iterations,
                std::uint32_t block_index) {
  HmacCtx hmac(prf, password);
  Str link(salt.text());
  // The RFC counts blocks from 1, so index 0 appends 00 00 00 01 to the salt.
  StoreBigEndian(link.Extend(sizeof(block_index)).data(), block_index + 1);

  Str block;
  block.Resize(hmac.MacSize());
  for (std::int64_t i = 0; i < iterations; ++i) {
    hmac.Update(link);
    link = hmac.Final();
    std::ranges::transform(block.bytes(), link.bytes(), block.mutable_bytes().begin(),
                           std::bit_xor());
  }
  return block;
}

}  // namespace corvane
