// The ciphers of the SSH packets, beside OpenSSL's.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <memory>

#include "crypto/cipher/aes_streams.h"
#include "crypto/cipher/cipher_ctx.h"
#include "crypto/cpu_features.h"

namespace corvane {
namespace {

using enum CipherDirection;

// AES takes all 32 bytes, which makes it AES-256; OwnCipher takes the first 16.
constexpr std::array<std::uint8_t, 32> kKey{};
constexpr std::array<std::uint8_t, 16> kIv{};
constexpr std::array<std::uint8_t, 4> kLengthField{};

// `crypt` works on a packet in place.
template <typename Crypt>
void Measure(benchmark::State& state, Crypt crypt) {
  std::array<std::uint8_t, 32 * 1024> packet{};
  for (auto _ : state) {
    // Each pass works on the output of the one before, as the packet is never refilled. Its 32768
    // bytes are whole blocks for ciphers of 16 bytes (2048) and of 8 (4096).
    benchmark::DoNotOptimize(crypt(packet));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * packet.size());
}

void OwnAesCtr(benchmark::State& state, CpuPath path) {
  SelectCpuPath(path);
  // Must stay between the two selections: the fastest path is selected again before Measure runs,
  // so only the constructor can see the requested one.
  AesCtr cipher(kKey, kIv);
  SelectCpuPath(CpuPath::kFastest);
  Measure(state, [&](MutableBytes packet) { return cipher.Crypt(packet); });
}

void OwnAesCbc(benchmark::State& state, CipherDirection direction) {
  AesCbc cipher(direction, kKey, kIv);
  Measure(state, [&](MutableBytes packet) { return cipher.Crypt(packet); });
}

void OwnAesGcm(benchmark::State& state, CpuPath path) {
  SelectCpuPath(path);
  AesGcm cipher(kKey, ByteView(kIv).first(AesGcm::kNonceSize));
  SelectCpuPath(CpuPath::kFastest);
  std::array<std::uint8_t, AesGcm::kTagSize> tag;
  Measure(state, [&](MutableBytes packet) { return cipher.Seal(kLengthField, packet, tag); });
}

void OwnCipher(benchmark::State& state, CipherId id) {
  CipherCtx cipher({.algorithm = id});
  // Blowfish and CAST-128 have blocks of 8 bytes, hence an IV of 8 rather than the 16 of AES.
  if (cipher.InitEncrypt(ByteView(kKey).first(16), ByteView(kIv).first(8)) != 0) {
    return state.SkipWithError("The key was refused");
  }
  Measure(state, [&](MutableBytes packet) { return cipher.CryptInPlace(packet); });
}

void OpenSslAes(benchmark::State& state, const EVP_CIPHER* algorithm,
                CipherDirection direction = kEncrypt) {
  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> owner(EVP_CIPHER_CTX_new(),
                                                                              EVP_CIPHER_CTX_free);
  EVP_CIPHER_CTX* const cipher = owner.get();
  EVP_CipherInit(cipher, algorithm, kKey.data(), kIv.data(), direction == kEncrypt);
  // Has to follow EVP_CipherInit, which resets the context. With padding on, decryption would hold
  // back the last block of each update.
  EVP_CIPHER_CTX_set_padding(cipher, 0);
  const bool seals = EVP_CIPHER_get_mode(algorithm) == EVP_CIPH_GCM_MODE;
  std::array<std::uint8_t, AesGcm::kTagSize> tag;
  Measure(state, [&](MutableBytes packet) {
    int size = 0;
    // CTR and CBC run on as one long stream, with no new IV for each packet.
    if (!seals) return EVP_CipherUpdate(cipher, packet.data(), &size, packet.data(), packet.size());
    // GCM needs an IV for each message, since the final call ends the one before. The null
    // algorithm and key keep those already set, so the key schedule is not timed again.
    EVP_EncryptInit_ex(cipher, nullptr, nullptr, nullptr, kIv.data());
    // A null output marks the input as additional data: the length field is authenticated but not
    // encrypted.
    EVP_EncryptUpdate(cipher, nullptr, &size, kLengthField.data(), kLengthField.size());
    EVP_EncryptUpdate(cipher, packet.data(), &size, packet.data(), packet.size());
    // Writes no ciphertext in GCM, but completes the tag, which can be fetched only afterwards.
    EVP_EncryptFinal_ex(cipher, tag.data(), &size);
    return EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_AEAD_GET_TAG, tag.size(), tag.data());
  });
}

BENCHMARK_CAPTURE(OwnAesCtr, Fastest, CpuPath::kFastest);
BENCHMARK_CAPTURE(OwnAesCtr, Portable, CpuPath::kPortable);
BENCHMARK_CAPTURE(OpenSslAes, Ctr, EVP_aes_256_ctr());
BENCHMARK_CAPTURE(OwnAesGcm, Fastest, CpuPath::kFastest);
BENCHMARK_CAPTURE(OwnAesGcm, Portable, CpuPath::kPortable);
BENCHMARK_CAPTURE(OpenSslAes, Gcm, EVP_aes_256_gcm());
// CBC encryption needs each ciphertext block before it can start the next, while decryption can
// work on several blocks at once, so the two directions can differ widely in speed.
BENCHMARK_CAPTURE(OwnAesCbc, Encrypt, kEncrypt);
BENCHMARK_CAPTURE(OpenSslAes, CbcEncrypt, EVP_aes_256_cbc());
BENCHMARK_CAPTURE(OwnAesCbc, Decrypt, kDecrypt);
BENCHMARK_CAPTURE(OpenSslAes, CbcDecrypt, EVP_aes_256_cbc(), kDecrypt);
BENCHMARK_CAPTURE(OwnCipher, BlowfishCbc, CipherId::kBlowfish);
BENCHMARK_CAPTURE(OwnCipher, Cast128Cbc, CipherId::kCast128);
BENCHMARK_CAPTURE(OwnCipher, Rc4, CipherId::kRc4);

}  // namespace
}  // namespace corvane
