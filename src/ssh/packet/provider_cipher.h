#pragma once

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/cipher/block_cipher.h"
#include "platform/crypto_provider.h"
#include "ssh/algorithms.h"

namespace corvane {

// 3DES or AES through CryptoAPI, with one call for a whole run of blocks. After a failure
// LastSystemError tells why.
class ProviderCipher {
 public:
  // Fails with kCipherProviderMissing or kKeyImportFailed.
  [[nodiscard]] int SetKey(const SshCipherAlgorithm& algorithm, CipherDirection direction,
                           ByteView key, ByteView iv);

  // Works in place on whole blocks. Fails with kEncryptionFailed or kDecryptionFailed.
  [[nodiscard]] int Crypt(MutableBytes blocks);

 private:
  [[nodiscard]] bool CryptCounter(MutableBytes blocks);

  CipherDirection direction_ = CipherDirection::kEncrypt;
  platform::CryptoProvider provider_;
  platform::CryptoKey key_;
  Str counter_;  // Empty in CBC mode. CryptoAPI has no counter mode, so that is built on ECB.
  Str keystream_;
};

}  // namespace corvane
