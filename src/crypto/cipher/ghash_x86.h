// GHASH with PCLMULQDQ. Call these only where the processor has it.

#pragma once

#include <cstdint>

#include "core/bytes.h"
#include "core/secret_array.h"
#include "crypto/cipher/aes.h"

namespace corvane {

// The first eight powers of the key, by which eight blocks share one reduction.
using GhashKeyPowers = SecretArray<std::uint8_t, 8 * kAesBlockSize>;

void ClmulGhashSetKey(const AesBlock& key, GhashKeyPowers& powers);
void ClmulGhashAddBlocks(const GhashKeyPowers& powers, AesBlock& hash, ByteView blocks);

}  // namespace corvane
