// The MACs of the SSH packets, beside OpenSSL's.

#include <benchmark/benchmark.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "crypto/cpu_features.h"
#include "crypto/hash/hmac.h"

namespace corvane {
namespace {

// Shorter than the block of every hash below (64 bytes, or 128 for SHA-512), so HMAC pads the key
// instead of hashing it first.
constexpr std::array<std::uint8_t, 32> kKey{};
constexpr std::array<std::uint8_t, 4> kSequenceNumber{};
constexpr std::array<std::uint8_t, 32 * 1024> kPacket{};

void OwnHmac(benchmark::State& state, HashId id, CpuPath path = CpuPath::kFastest) {
  SelectCpuPath(path);
  // Built once, outside the timing. The loop never sets the key again, so it relies on Final
  // leaving the context ready for the next message under the same key.
  HmacCtx hmac(id, kKey);
  for (auto _ : state) {
    hmac.Update(kSequenceNumber);
    hmac.Update(kPacket);
    benchmark::DoNotOptimize(hmac.Final());
  }
  // Counts the 32768 bytes of the packet and leaves out the 4 of the sequence number, as
  // OpenSslHmac does, so that the rates compare.
  state.SetBytesProcessed(state.iterations() * kPacket.size());
  SelectCpuPath(CpuPath::kFastest);
}

// Two packets side by side, as the packet layer MACs them.
void OwnHmacPair(benchmark::State& state, HashId id) {
  HmacCtx first(id, kKey);
  HmacCtx second(id, kKey);
  for (auto _ : state) {
    HmacCtx::UpdatePair(first, kSequenceNumber, second, kSequenceNumber);
    HmacCtx::UpdatePair(first, kPacket, second, kPacket);
    benchmark::DoNotOptimize(first.Final());
    benchmark::DoNotOptimize(second.Final());
  }
  // Two packets make 65536 bytes an iteration, so this rate compares directly with that of
  // OwnHmac.
  state.SetBytesProcessed(state.iterations() * 2 * kPacket.size());
}

void OpenSslHmac(benchmark::State& state, std::string digest) {
  const std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> algorithm(
      EVP_MAC_fetch(nullptr, "HMAC", nullptr), EVP_MAC_free);
  const std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> hmac(
      EVP_MAC_CTX_new(algorithm.get()), EVP_MAC_CTX_free);
  // The parameter points into `digest` instead of copying it, which is why the name is taken by
  // value as a string: it needs writable characters that live until the init below. A length of 0
  // has OpenSSL measure the text.
  const OSSL_PARAM parameters[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest.data(), 0),
      OSSL_PARAM_construct_end()};
  // Fails when the loaded providers lack the digest, as can happen with RIPEMD-160; the benchmark
  // is then reported as an error and the others still run.
  if (EVP_MAC_init(hmac.get(), kKey.data(), kKey.size(), parameters) != 1) {
    return state.SkipWithError("OpenSSL lacks this hash");
  }

  std::array<std::uint8_t, EVP_MAX_MD_SIZE> mac;
  std::size_t mac_size = 0;
  for (auto _ : state) {
    // A null key restarts the MAC with the key and digest already set, so that setup stays out of
    // the timing here too.
    EVP_MAC_init(hmac.get(), nullptr, 0, nullptr);
    EVP_MAC_update(hmac.get(), kSequenceNumber.data(), kSequenceNumber.size());
    EVP_MAC_update(hmac.get(), kPacket.data(), kPacket.size());
    EVP_MAC_final(hmac.get(), mac.data(), &mac_size, mac.size());
  }
  state.SetBytesProcessed(state.iterations() * kPacket.size());
}

BENCHMARK_CAPTURE(OwnHmac, Sha1, HashId::kSha1);
BENCHMARK_CAPTURE(OwnHmacPair, Sha1, HashId::kSha1);
BENCHMARK_CAPTURE(OwnHmac, Sha1Portable, HashId::kSha1, CpuPath::kPortable);
BENCHMARK_CAPTURE(OpenSslHmac, Sha1, "SHA1");
BENCHMARK_CAPTURE(OwnHmac, Sha256, HashId::kSha256);
BENCHMARK_CAPTURE(OwnHmac, Sha256Portable, HashId::kSha256, CpuPath::kPortable);
BENCHMARK_CAPTURE(OpenSslHmac, Sha256, "SHA256");
BENCHMARK_CAPTURE(OwnHmac, Sha512, HashId::kSha512);
BENCHMARK_CAPTURE(OpenSslHmac, Sha512, "SHA512");
BENCHMARK_CAPTURE(OwnHmac, Md5, HashId::kMd5);
BENCHMARK_CAPTURE(OpenSslHmac, Md5, "MD5");
BENCHMARK_CAPTURE(OwnHmac, Ripemd160, HashId::kRipemd160);
BENCHMARK_CAPTURE(OpenSslHmac, Ripemd160, "RIPEMD160");

}  // namespace
}  // namespace corvane
