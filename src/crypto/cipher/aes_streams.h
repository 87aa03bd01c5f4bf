// AES for a stream of packets. Each class works in place, keeps its key schedule and its place in
// the stream from one call to the next, and never allocates. The caller vouches for the sizes of
// keys (16, 24 or 32 bytes), IVs and tags.

#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/secret_array.h"
#include "crypto/cipher/aes.h"
#include "crypto/cipher/block_cipher.h"
#include "crypto/cipher/gcm.h"

namespace corvane {

// Counter mode, in which the whole block is one big-endian number (RFC 4344, section 4).
class AesCtr {
 public:
  // `iv` is the first counter block, of kAesBlockSize bytes.
  AesCtr(ByteView key, ByteView iv);

  // Encrypts or decrypts. Fails with kPartialBlock, and does nothing, unless the blocks are whole.
  [[nodiscard]] int Crypt(MutableBytes blocks);

 private:
  Aes aes_;
  AesBlock counter_;
};

class AesCbc {
 public:
  // `iv` has kAesBlockSize bytes.
  AesCbc(CipherDirection direction, ByteView key, ByteView iv);

  // Fails with kPartialBlock, and does nothing, unless the blocks are whole.
  [[nodiscard]] int Crypt(MutableBytes blocks);

 private:
  CipherDirection direction_;
  Aes aes_;
  AesBlock chain_;
};

// GCM with a nonce whose last eight bytes count the messages (RFC 5647, section 7.1).
class AesGcm {
 public:
  static constexpr std::size_t kNonceSize = GcmState::kNonceSize;
  static constexpr std::size_t kTagSize = GcmState::kTagSize;

  // `nonce` is that of the first message.
  AesGcm(ByteView key, ByteView nonce);

  // Encrypts the next message, of any length below 64 GiB, and writes its tag of kTagSize bytes.
  [[nodiscard]] int Seal(ByteView aad, MutableBytes text, MutableBytes tag);

  // Decrypts the next message. If it is not authentic, this fails with kTagMismatch and leaves
  // zeros in `text`.
  [[nodiscard]] int Open(ByteView aad, MutableBytes text, ByteView tag);

 private:
  [[nodiscard]] int CryptNext(CipherDirection direction, ByteView aad, MutableBytes text);

  GcmState gcm_;
  SecretArray<std::uint8_t, kNonceSize> nonce_;
};

}  // namespace corvane
