#include "crypto/random.h"

#include "core/errors.h"
#include "platform/random.h"

namespace corvane {

int SystemRandomFill(MutableBytes buffer) {
  return buffer.empty() || platform::GenerateRandom(buffer) ? kOk : kRandomFailed;
}

}  // namespace corvane
