#pragma once

#include <cstddef>

#include "crypto/limbs.h"

namespace corvane {

// MultiplyAddRow for processors with BMI2 and ADX.
Limb MultiplyAddRowAdx(Limb* sum, const Limb* row, std::size_t count, Limb factor);

}  // namespace corvane
