#pragma once

#include <cstdint>

#include "core/bytes.h"
#include "core/secret_array.h"
#include "crypto/cipher/block_cipher.h"

namespace corvane {

// RC2 (RFC 2268), with blocks of 8 bytes and a key of 1 to 16, all of whose bits are effective.
class Rc2 final : public BlockCipher {
 public:
  void SetKey(ByteView key) override;
  void EncryptBlock(MutableBytes block) const override;
  void DecryptBlock(MutableBytes block) const override;

 private:
  SecretArray<std::uint16_t, 64> subkeys_;
};

}  // namespace corvane
