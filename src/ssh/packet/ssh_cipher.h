#pragma once

#include <cstddef>
#include <variant>

#include "core/bytes.h"
#include "crypto/cipher/aes_streams.h"
#include "crypto/cipher/cipher_ctx.h"
#include "ssh/algorithms.h"
#include "ssh/packet/provider_cipher.h"

namespace corvane {

// One direction of packet encryption. Until it has a key it leaves packets as they are.
class SshCipher {
 public:
  // The key and the IV have the algorithm's sizes.
  [[nodiscard]] int SetKey(const SshCipherAlgorithm& algorithm, CipherDirection direction,
                           ByteView key, ByteView iv);

  std::size_t block_size() const { return block_size_; }

  // Null unless the cipher is AES-GCM, whose packets go through this in place of Crypt.
  AesGcm* gcm() { return std::get_if<AesGcm>(&engine_); }

  // Encrypts or decrypts whole blocks in place.
  [[nodiscard]] int Crypt(MutableBytes blocks);

 private:
  // RFC 4253 section 6 pads to this much where there is no cipher.
  static constexpr std::size_t kClearBlockSize = 8;

  [[nodiscard]] int SetKeyOwn(const SshCipherAlgorithm& algorithm, CipherDirection direction,
                              ByteView key, ByteView iv);

  std::variant<std::monostate, AesCtr, AesCbc, AesGcm, ProviderCipher, CipherCtx> engine_;
  std::size_t block_size_ = kClearBlockSize;
};

}  // namespace corvane
