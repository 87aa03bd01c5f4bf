/*
 * Runs AES-GCM over a message that comes in pieces, encrypting or decrypting in place while
 * hashing the additional data and the ciphertext. The phase enforces the order: the first
 * additional data closes the IV, the first text closes the additional data, and making the tag
 * ends the message. One counter supplies first the mask for the tag and then the keystream.
 */
#include "crypto/cipher/gcm.h"

#include <algorithm>

#include "core/errors.h"

namespace corvane {
namespace {

// NIST SP 800-38D, section 5.2.1.1.
constexpr std::uint64_t kMaxTextSize = ((std::uint64_t{1} << 32) - 2) * kAesBlockSize;

}  // namespace

void GcmState::SetKey(ByteView key) {
  aes_.SetKey(key);
  AesBlock hash_key;
  // GCM's hash key is an encrypted block of zeros, so this counts on a new AesBlock being zero.
  aes_.EncryptBlock(hash_key);
  ghash_.SetKey(hash_key);
  Restart();
}

void GcmState::Restart() {
  ghash_.Reset();
  phase_ = Phase::kIv;
  iv_size_ = aad_size_ = text_size_ = 0;
}

int GcmState::AddIv(ByteView iv) {
  if (phase_ != Phase::kIv) return kRefused;
  // Only its end shows whether the IV is used as it is or hashed, so both are prepared.
  if (iv_size_ + iv.size() <= kNonceSize) std::ranges::copy(iv, &counter_[iv_size_]);
  ghash_.Add(iv);
  iv_size_ += iv.size();
  return kOk;
}

int GcmState::AddAad(ByteView aad) {
  if (phase_ == Phase::kIv) FinishIv();
  if (phase_ != Phase::kAad) return kRefused;
  ghash_.Add(aad);
  aad_size_ += aad.size();
  return kOk;
}

int GcmState::CryptRun(CipherDirection direction, MutableBytes text) {
  if (phase_ != Phase::kAad && phase_ != Phase::kText) return kRefused;
  // Subtracting keeps the comparison from overflowing, since text_size_ stays within the limit.
  if (text.size() > kMaxTextSize - text_size_) return kGcmCounterSpent;
  if (phase_ == Phase::kAad) ghash_.Pad();
  phase_ = Phase::kText;

  // The hash covers the ciphertext, so it is taken before decrypting but after encrypting.
  if (direction == CipherDirection::kDecrypt) ghash_.Add(text);
  ApplyKeystream(text);
  if (direction == CipherDirection::kEncrypt) ghash_.Add(text);
  return kOk;
}

int GcmState::Finish(MutableBytes tag) {
  if (phase_ != Phase::kText || tag.empty() || tag.size() > kTagSize) return kRefused;
  phase_ = Phase::kEnded;
  const AesBlock hash = ghash_.Finish(aad_size_, text_size_);
  std::copy_n(hash.begin(), tag.size(), tag.begin());
  XorInto(tag, tag_mask_);
  return kOk;
}

int GcmState::Verify(ByteView tag) {
  AesBlock whole_tag;
  const MutableBytes expected = MutableBytes(whole_tag).first(std::min(tag.size(), kTagSize));
  // An empty tag is refused here, and the message stays open.
  RETURN_IF_ERROR(Finish(expected));
  return ConstantTimeEqual(expected, tag.first(expected.size())) ? kOk : kGcmTagDiffers;
}

void GcmState::FinishIv() {
  if (iv_size_ == kNonceSize) {
    StoreBigEndian<std::uint32_t>(&counter_[kNonceSize], 1);
  } else {
    counter_ = ghash_.Finish(0, iv_size_);
  }
  // The IV went through the hash even if it was used directly, and must not count towards the tag.
  ghash_.Reset();
  tag_mask_ = NextKeystreamBlock();
  phase_ = Phase::kAad;
}

void GcmState::ApplyKeystream(MutableBytes text) {
  // After 20 bytes, 4 of the current keystream block are used. A run of 30 then takes the other
  // 12, one whole block, and 2 bytes of a new block, which is kept for the next call.
  const std::size_t used = text_size_ % kAesBlockSize;
  text_size_ += text.size();
  if (used > 0) {
    const MutableBytes head = text.first(std::min(text.size(), kAesBlockSize - used));
    XorInto(head, ByteView(keystream_).subspan(used));
    text = text.subspan(head.size());
  }
  const MutableBytes tail = text.last(text.size() % kAesBlockSize);
  aes_.CryptCounter32(counter_, text.first(text.size() - tail.size()));
  if (tail.empty()) return;
  keystream_ = NextKeystreamBlock();
  XorInto(tail, keystream_);
}

AesBlock GcmState::NextKeystreamBlock() {
  AesBlock block;
  aes_.CryptCounter32(counter_, block);
  return block;
}

}  // namespace corvane
