#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "crypto/cipher/aes.h"
#include "crypto/cipher/block_cipher.h"
#include "crypto/cipher/ghash.h"

namespace corvane {

// AES in Galois/Counter Mode (NIST SP 800-38D), as a stream. A message is its IV, its additional
// data, its text and its tag, in this order. The first three may come in pieces of any length; the
// second and the third need at least one call each, if only with no bytes. A call out of order
// fails with kRefused and changes nothing.
class GcmState {
 public:
  static constexpr std::size_t kNonceSize = 12;  // An IV of any other length is hashed.
  static constexpr std::size_t kTagSize = kAesBlockSize;

  // The key has 16, 24 or 32 bytes. Both begin a new message.
  void SetKey(ByteView key);
  void Restart();

  [[nodiscard]] int AddIv(ByteView iv);
  [[nodiscard]] int AddAad(ByteView aad);

  // Works in place. Fails with kGcmCounterSpent, and does nothing, if the message would have more
  // than 2^32 - 2 blocks.
  [[nodiscard]] int CryptRun(CipherDirection direction, MutableBytes text);

  // Both end the message. A tag is the first 1 to kTagSize bytes of the whole one.
  // Verify compares that much of `tag` in constant time, and fails with kGcmTagDiffers.
  [[nodiscard]] int Finish(MutableBytes tag);
  [[nodiscard]] int Verify(ByteView tag);

 private:
  enum class Phase { kIv, kAad, kText, kEnded };

  void FinishIv();
  void ApplyKeystream(MutableBytes text);
  AesBlock NextKeystreamBlock();

  Aes aes_;
  Ghash ghash_;
  Phase phase_ = Phase::kEnded;
  AesBlock counter_;
  AesBlock tag_mask_;   // The first counter block, encrypted.
  AesBlock keystream_;  // For the block of text that has been begun.
  std::uint64_t iv_size_ = 0;
  std::uint64_t aad_size_ = 0;
  std::uint64_t text_size_ = 0;
};

}  // namespace corvane
