/*
 * Computes HMAC from two hashes that have already taken in the padded key, so that each message
 * starts from a copy instead of working in the key again. Final feeds the inner digest to a copy
 * of the outer hash and rewinds the inner one.
 */
#include "crypto/hash/hmac.h"

#include <algorithm>
#include <cstdint>

namespace corvane {
namespace {

constexpr std::uint8_t kInnerPad = 0x36;
constexpr std::uint8_t kOuterPad = 0x5c;

std::size_t KeyBlockSize(HashId id) {
  return id == HashId::kSha384 || id == HashId::kSha512 ? Sha512::kBlockSize : Sha256::kBlockSize;
}

// A hash that has taken in the key block, with `pad` added to each of its bytes.
HashCtx StartWithKey(HashId id, ByteView key, std::uint8_t pad) {
  SecretArray<std::uint8_t, Sha512::kBlockSize> block;
  // A key of exactly one block is used as it is; with SHA-256, 65 bytes are replaced by their
  // 32-byte digest.
  if (key.size() > KeyBlockSize(id)) {
    std::ranges::copy(Digest(id, key).bytes(), block.begin());
  } else {
    std::ranges::copy(key, block.begin());
  }
  for (std::uint8_t& byte : block) byte ^= pad;

  HashCtx hash(id);
  hash.Update(ByteView(block).first(KeyBlockSize(id)));
  return hash;
}

}  // namespace

HmacCtx::HmacCtx(HashId id, ByteView key)
    : after_inner_pad_(StartWithKey(id, key, kInnerPad)),
      after_outer_pad_(StartWithKey(id, key, kOuterPad)),
      inner_(after_inner_pad_) {}

Str HmacCtx::Final() {
  HashCtx outer = after_outer_pad_;
  outer.Update(inner_.Final());
  inner_ = after_inner_pad_;
  return outer.Final();
}

Str Hmac(HashId id, ByteView key, ByteView data, ZeroRun zeros) {
  constexpr std::uint8_t kZero[1] = {};
  // Both values are cut to the data: for 10 bytes, offset 8 and count 5 leave a run of 2, and
  // offset 12 leaves none.
  const std::size_t offset = std::min(zeros.offset, data.size());
  const std::size_t count = std::min(zeros.count, data.size() - offset);

  HmacCtx hmac(id, key);
  hmac.Update(data.first(offset));
  for (std::size_t i = 0; i < count; ++i) hmac.Update(kZero);
  hmac.Update(data.subspan(offset + count));
  return hmac.Final();
}

}  // namespace corvane
