/*
 * Runs a block cipher through a CryptoAPI session key, which SetKey imports and sets to CBC or,
 * for counter mode, to ECB. Crypt then works in place, and the chaining value or the counter
 * carries on from one call to the next, so the packets must come in stream order.
 */
#include "ssh/packet/provider_cipher.h"

#include "core/errors.h"
#include "crypto/cipher/block_cipher.h"
#include "crypto/csp_handle.h"

namespace corvane {

int ProviderCipher::SetKey(const SshCipherAlgorithm& algorithm, CipherDirection direction,
                           ByteView key, ByteView iv) {
  direction_ = direction;
  if (!algorithm.provider_cipher) return kCipherProviderMissing;
  provider_ = platform::CryptoProvider::OpenEphemeral(algorithm.cipher == CipherId::kAes
                                                          ? platform::ProviderType::kRsaAes
                                                          : platform::ProviderType::kRsaFull);
  if (!provider_) return kCipherProviderMissing;
  key_ = provider_.ImportKey(PlainTextKeyBlob(*algorithm.provider_cipher, key).bytes());
  if (!key_) return kKeyImportFailed;

  if (algorithm.mode == SshCipherMode::kCtr) {
    // A filled counter_ is what tells Crypt to count. SshCipher makes a new object for each key,
    // so in CBC mode it is still empty.
    counter_.AssignBytes(iv);
    return key_.SetMode(platform::SessionMode::kEcb) ? kOk : kKeyImportFailed;
  }
  return key_.SetMode(platform::SessionMode::kCbc) && key_.SetIv(iv) ? kOk : kKeyImportFailed;
}

int ProviderCipher::Crypt(MutableBytes blocks) {
  if (blocks.empty()) return kOk;
  const bool counting = !counter_.empty();
  if (direction_ == CipherDirection::kEncrypt) {
    return (counting ? CryptCounter(blocks) : key_.Encrypt(blocks)) ? kOk : kEncryptionFailed;
  }
  return (counting ? CryptCounter(blocks) : key_.Decrypt(blocks)) ? kOk : kDecryptionFailed;
}

// Encrypts a run of counter values in one call and XORs the result into the data, which serves
// both directions. With a counter of 16 bytes, 48 bytes of data take three values, and the fourth
// is left for the next call.
bool ProviderCipher::CryptCounter(MutableBytes blocks) {
  keystream_.Clear();
  while (keystream_.size() < blocks.size()) {
    keystream_.Append(counter_);
    IncrementCounter(counter_.mutable_bytes());
  }
  if (!key_.Encrypt(keystream_.mutable_bytes())) return false;
  XorInto(blocks, keystream_);
  return true;
}

}  // namespace corvane
