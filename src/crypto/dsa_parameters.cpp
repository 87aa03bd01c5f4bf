#include "crypto/dsa_parameters.h"

#include <optional>

#include "core/errors.h"
#include "core/table.h"
#include "crypto/hash/hash_ctx.h"
#include "crypto/primes.h"
#include "crypto/random.h"

namespace corvane {
namespace {

constexpr int kMinBits = 512;
constexpr int kMaxBits = 4096;
constexpr int kBitsStep = 64;

// The sizes of q that FIPS 186-4 section 4.2 pairs with those of p, from the largest p down. A
// smaller p has the least.
struct SubgroupSize {
  int least_p_bits;
  int q_bits;
};
constexpr SubgroupSize kSubgroupSizes[] = {{3072, 256}, {2048, 224}};
constexpr int kLeastSubgroupBits = 160;

// Of a seed, of a SHA-1 digest, and of the q that is made from them.
constexpr int kSeedBits = 160;
constexpr int kCandidatesPerSeed = 4096;
constexpr int kRoundsForQ = 20;
constexpr int kRoundsForP = 10;

PrimeRange NumbersOfLength(int bits, const BigInt& residue, const BigInt& modulus) {
  return {BigInt::PowerOfTwo(bits - 1), BigInt::PowerOfTwo(bits) - 1, residue, modulus};
}

int CompleteParameters(const BigInt& p, const BigInt& q, DsaParameters& out) {
  out = {p, q, 1};
  for (BigInt h = 2; out.g == 1; h = h + 1) RETURN_IF_ERROR(BigIntModPow(h, (p - 1) / q, p, out.g));
  return kOk;
}

// The digests of seed + 1, seed + 2 and so on. The numbers are hashed in their shortest signed
// form, so another implementation cannot repeat the search; the seed is not kept.
class SeedSequence {
 public:
  explicit SeedSequence(ByteView seed) : counter_(BigInt::FromBytes(seed)) {}

  Str NextDigest() {
    counter_ = (counter_ + 1).ModPowerOfTwo(kSeedBits);
    return Sha1Digest(counter_.ToBytes());
  }

  // A number of exactly that many bits, from as many digests as it takes.
  BigInt NextNumber(int bits) {
    BigInt number;
    for (int shift = 0; shift < bits; shift += kSeedBits) {
      number = number + (BigInt::FromBytes(NextDigest()) << shift);
    }
    return number.ModPowerOfTwo(bits - 1) + BigInt::PowerOfTwo(bits - 1);
  }

 private:
  BigInt counter_;
};

BigInt CandidateForQ(ByteView seed, SeedSequence& sequence) {
  Str digest = Sha1Digest(seed);
  const Str next = sequence.NextDigest();
  const MutableBytes q = digest.mutable_bytes();
  for (std::size_t i = 0; i < q.size(); ++i) q[i] ^= next.bytes()[i];
  q.front() |= 0x80;
  q.back() |= 1;
  return BigInt::FromBytes(digest);
}

// Sets `found` when the seed leads to two primes.
int TrySeed(ByteView seed, int p_bits, DsaParameters& out, bool& found) {
  SeedSequence sequence(seed);
  const BigInt q = CandidateForQ(seed, sequence);
  bool q_is_prime = false;
  RETURN_IF_ERROR(BigIntIsProbablePrime(q, kRoundsForQ, q_is_prime));
  if (!q_is_prime) return kOk;

  for (int counter = 0; counter < kCandidatesPerSeed; ++counter) {
    const BigInt x = sequence.NextNumber(p_bits);
    const BigInt p = x - x % (q << 1) + 1;
    if (p.BitLength() < p_bits) continue;
    RETURN_IF_ERROR(BigIntIsProbablePrime(p, kRoundsForP, found));
    if (found) return CompleteParameters(p, q, out);
  }
  return kOk;
}

}  // namespace

int DsaSubgroupBits(int p_bits) {
  const SubgroupSize* const size = FindRowIf(
      kSubgroupSizes, [p_bits](const SubgroupSize& row) { return p_bits >= row.least_p_bits; });
  return size != nullptr ? size->q_bits : kLeastSubgroupBits;
}

int GenerateDsaParameters(int p_bits, DsaParameters& out) {
  if (p_bits < kMinBits || p_bits > kMaxBits || p_bits % kBitsStep != 0) return kDsaInvalidKeySize;
  std::optional<BigInt> q;
  std::optional<BigInt> p;
  while (!p) {
    RETURN_IF_ERROR(GenerateRandomPrime(NumbersOfLength(DsaSubgroupBits(p_bits), 0, 1), q));
    RETURN_IF_ERROR(GenerateRandomPrime(NumbersOfLength(p_bits, 1, *q), p));
  }
  return CompleteParameters(*p, *q, out);
}

int GenerateDsaParametersFips186(int p_bits, DsaParameters& out) {
  if (p_bits <= kSeedBits) return kDsaInvalidKeySize;
  for (bool found = false; !found;) {
    Str seed;
    RETURN_IF_ERROR(SystemRandomFill(seed.Extend(kSeedBits / 8)));
    RETURN_IF_ERROR(TrySeed(seed, p_bits, out, found));
  }
  return kOk;
}

}  // namespace corvane
