// The exponentiation of a Diffie-Hellman exchange, with a full-size exponent, beside OpenSSL's.

#include <benchmark/benchmark.h>
#include <openssl/bn.h>

#include <memory>

#include "core/errors.h"
#include "crypto/big_int.h"
#include "crypto/cpu_features.h"
#include "crypto/random_number.h"

namespace corvane {
namespace {

using Bignum = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

// An odd number of as many bits as the benchmark's argument says.
BigInt Operand(benchmark::State& state) {
  BigInt half;
  // For an argument of 1024 this asks for 1023 random bits; doubling and adding one then gives up
  // to 1024 bits with the lowest bit set.
  if (BigIntFromRandomBits(static_cast<int>(state.range()) - 1, half) != kOk) {
    // This only marks the state: the function still returns a number, and the caller's timing loop
    // then runs no iteration.
    state.SkipWithError("No random bytes");
  }
  return half * 2 + 1;
}

Bignum ToBignum(const BigInt& value) {
  const Str bytes = value.ToMagnitudeBytes();
  // Given a null third argument, BN_bin2bn allocates the number, and the returned pointer owns it.
  return {BN_bin2bn(bytes.bytes().data(), static_cast<int>(bytes.size()), nullptr), BN_free};
}

void OwnModExp(benchmark::State& state, CpuPath path) {
  SelectCpuPath(path);
  const BigInt base = Operand(state);
  const BigInt exponent = Operand(state);
  const BigInt modulus = Operand(state);
  BigInt power;
  for (auto _ : state) benchmark::DoNotOptimize(BigIntModExp(base, exponent, modulus, power));
  // The selection outlasts this function, so it is put back for the benchmarks that run next.
  SelectCpuPath(CpuPath::kFastest);
}

void OpenSslModExp(benchmark::State& state) {
  const Bignum base = ToBignum(Operand(state));
  const Bignum exponent = ToBignum(Operand(state));
  const Bignum modulus = ToBignum(Operand(state));
  // The zero only gives BN_mod_exp an allocated number to write its result to.
  const Bignum power = ToBignum(0);
  const std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> context(BN_CTX_new(), BN_CTX_free);
  for (auto _ : state) {
    BN_mod_exp(power.get(), base.get(), exponent.get(), modulus.get(), context.get());
  }
}

void GroupSizes(benchmark::internal::Benchmark* run) {
  // Runs 1024, 2048, 4096 and 8192, which Operand reads as its number of bits.
  run->RangeMultiplier(2)->Range(1024, 8192)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(OwnModExp, Fastest, CpuPath::kFastest)->Apply(GroupSizes);
BENCHMARK_CAPTURE(OwnModExp, Portable, CpuPath::kPortable)->Apply(GroupSizes);
BENCHMARK(OpenSslModExp)->Apply(GroupSizes);

}  // namespace
}  // namespace corvane
