#pragma once

#include <cstddef>

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/big_int.h"
#include "crypto/hash/hash_ctx.h"

namespace corvane {

// The keys that follow from one exchange (RFC 4253 section 7.2).
class KeyDerivation {
 public:
  KeyDerivation(HashId hash, const BigInt& shared_secret, ByteView exchange_hash,
                ByteView session_id);

  // The letters are 'A' to 'F'.
  Str DeriveKey(char letter, std::size_t size) const;

 private:
  HashCtx after_secret_;  // It has been fed K and H.
  Str session_id_;
};

}  // namespace corvane
