// New DSA domain parameters. Both ways fail with kDsaInvalidKeySize or kRandomFailed.

#pragma once

#include "crypto/big_int.h"

namespace corvane {

struct DsaParameters {
  BigInt p;
  BigInt q;
  BigInt g;
};

// The size of q that FIPS 186 pairs with that of p: 160 bits, 224 from 2048 on, 256 from 3072 on.
int DsaSubgroupBits(int p_bits);

// From random primes. p has 512 to 4096 bits, in steps of 64, and q has DsaSubgroupBits.
[[nodiscard]] int GenerateDsaParameters(int p_bits, DsaParameters& out);

// From a random seed, after FIPS 186-2 appendix 2.2. q has 160 bits, and p any number above that.
[[nodiscard]] int GenerateDsaParametersFips186(int p_bits, DsaParameters& out);

}  // namespace corvane
