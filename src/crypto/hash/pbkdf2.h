#pragma once

#include <cstdint>

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/hash/hash_ctx.h"

namespace corvane {

// One block of the output of PBKDF2 (RFC 8018, 5.2) with HMAC over `prf`. It is as long as a
// digest, and the first has index 0. With fewer than one iteration it is all zeros.
Str Pbkdf2Block(HashId prf, ByteView password, ByteView salt, std::int64_t iterations,
                std::uint32_t block_index);

}  // namespace corvane
