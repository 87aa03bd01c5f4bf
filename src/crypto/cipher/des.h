#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/secret_array.h"
#include "core/str.h"
#include "crypto/cipher/block_cipher.h"

namespace corvane {

// DES (FIPS 46-3), with a key of 8 bytes whose parity bits are ignored.
class Des final : public BlockCipher {
 public:
  static constexpr std::size_t kBlockSize = 8;
  static constexpr std::size_t kKeySize = 8;

  void SetKey(ByteView key) override;
  void EncryptBlock(MutableBytes block) const override;
  void DecryptBlock(MutableBytes block) const override;

 private:
  static constexpr std::size_t kRounds = 16;

  void Crypt(CipherDirection direction, MutableBytes block) const;

  // For each round, the six bits that go to each S-box.
  SecretArray<std::array<std::uint8_t, 8>, kRounds> round_keys_;
};

// Encrypts, decrypts and encrypts (NIST SP 800-67). A key of 24 bytes is three keys; one of 16 is
// two, of which the first serves twice.
class TripleDes final : public BlockCipher {
 public:
  void SetKey(ByteView key) override;
  void EncryptBlock(MutableBytes block) const override;
  void DecryptBlock(MutableBytes block) const override;

 private:
  Des first_;
  Des second_;
  Des third_;
};

// The next two are DES as NTLM uses it. They keep nothing between calls.

// Spreads the first 7 bytes of `bits` over a key of 8, with odd parity. Missing bytes are zeros.
Str DesKeyFrom56Bits(ByteView bits);

// Appends one block, encrypted. The caller vouches for 8 bytes of block and 8 of key.
void DesEncryptBlockAppend(Str& out, ByteView block, ByteView key);

}  // namespace corvane
