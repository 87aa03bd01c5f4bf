#pragma once

#include "crypto/limbs.h"

namespace corvane {

// `base` to the power of `exponent`, modulo an odd `modulus`; all three are magnitudes. Of the
// exponent only the number of limbs shows in the time taken or in the memory touched.
Limbs BigIntModExpOdd(LimbView base, LimbView exponent, LimbView modulus);

}  // namespace corvane
