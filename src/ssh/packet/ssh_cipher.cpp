/*
 * Picks an engine for the negotiated cipher and sends each later Crypt to it. SetKey replaces the
 * engine as a whole, so no state of the old key remains. AES-GCM packets go through gcm() instead,
 * because they need room for a tag.
 */
#include "ssh/packet/ssh_cipher.h"

#include <cstdint>

#include "core/errors.h"
#include "core/secret_array.h"
#include "crypto/cpu_features.h"

namespace corvane {
namespace {

constexpr std::size_t kDiscardedKeystreamSize = 1536;

}  // namespace

int SshCipher::SetKey(const SshCipherAlgorithm& algorithm, CipherDirection direction, ByteView key,
                      ByteView iv) {
  block_size_ = algorithm.block_size;
  const bool is_aes = algorithm.cipher == CipherId::kAes;
  // This test comes first, so the AES classes below are reached only on a processor with AES
  // instructions.
  if (algorithm.cipher == CipherId::kTripleDes || (is_aes && !UsableCpuFeatures().aes_ni)) {
    return engine_.emplace<ProviderCipher>().SetKey(algorithm, direction, key, iv);
  }
  if (algorithm.mode == SshCipherMode::kGcm) {
    engine_.emplace<AesGcm>(key, iv);
  } else if (algorithm.mode == SshCipherMode::kCtr) {
    engine_.emplace<AesCtr>(key, iv);
  } else if (is_aes) {
    engine_.emplace<AesCbc>(direction, key, iv);
  } else {
    return SetKeyOwn(algorithm, direction, key, iv);
  }
  return kOk;
}

int SshCipher::SetKeyOwn(const SshCipherAlgorithm& algorithm, CipherDirection direction,
                         ByteView key, ByteView iv) {
  CipherCtx& cipher = engine_.emplace<CipherCtx>(
      CipherSettings{.algorithm = algorithm.cipher, .block_bits = 8 * algorithm.block_size});
  RETURN_IF_ERROR(direction == CipherDirection::kEncrypt ? cipher.InitEncrypt(key, iv)
                                                         : cipher.InitDecrypt(key, iv));
  // The start of the keystream is thrown away by running the cipher over a scratch buffer. Both
  // ends must skip the same amount, or nothing after it decrypts.
  if (algorithm.mode != SshCipherMode::kStreamAfterDiscard) return kOk;
  SecretArray<std::uint8_t, kDiscardedKeystreamSize> discarded;
  return cipher.CryptInPlace(discarded);
}

int SshCipher::Crypt(MutableBytes blocks) {
  if (auto* ctr = std::get_if<AesCtr>(&engine_)) return ctr->Crypt(blocks);
  if (auto* cbc = std::get_if<AesCbc>(&engine_)) return cbc->Crypt(blocks);
  if (auto* provider = std::get_if<ProviderCipher>(&engine_)) return provider->Crypt(blocks);
  if (auto* own = std::get_if<CipherCtx>(&engine_)) return own->CryptInPlace(blocks);
  // Before the first key packets pass unchanged. The one engine left over is AES-GCM, which is
  // refused here because this call has nowhere to put or check a tag.
  return std::holds_alternative<std::monostate>(engine_) ? kOk : kRefused;
}

}  // namespace corvane
