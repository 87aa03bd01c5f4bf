#pragma once

#include <cstddef>

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/hash/hash_ctx.h"

namespace corvane {

// HMAC (RFC 2104) of any number of messages under one key. The key is worked in once, and nothing
// allocates or throws.
//
// The key block has 128 bytes for SHA-384 and SHA-512, and 64 for every other hash. That is not the
// own block of SHA-512/224, SHA-512/256, MD2 or Keccak, so their MACs are not those of the RFC.
class HmacCtx {
 public:
  HmacCtx() : HmacCtx(HashId::kSha1, {}) {}
  HmacCtx(HashId id, ByteView key);

  std::size_t MacSize() const { return inner_.DigestSize(); }

  void Update(ByteView data) { inner_.Update(data); }

  // The same as `first.Update(first_data); second.Update(second_data);` for two different MACs,
  // such as those of two packets, and faster when both are of SHA-1.
  static void UpdatePair(HmacCtx& first, ByteView first_data, HmacCtx& second,
                         ByteView second_data) {
    HashCtx::UpdatePair(first.inner_, first_data, second.inner_, second_data);
  }

  // Returns the MAC of the message, and starts the next one.
  Str Final();

 private:
  HashCtx after_inner_pad_;
  HashCtx after_outer_pad_;
  HashCtx inner_;
};

// Bytes of a message that count as zeros, such as the field that is to hold its MAC.
struct ZeroRun {
  std::size_t offset = 0;
  std::size_t count = 0;
};

// The MAC of one message. A run is cut at the end of the data.
Str Hmac(HashId id, ByteView key, ByteView data, ZeroRun zeros = {});

}  // namespace corvane
