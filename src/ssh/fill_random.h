#pragma once

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/errors.h"
#include "crypto/random.h"

namespace corvane {

// SystemRandomFill, with the transport's text for a failure.
[[nodiscard]] inline int FillRandom(MutableBytes bytes, ErrorText& error) {
  if (const int code = SystemRandomFill(bytes)) {
    return error.Fail(code, "Failed to generate crypto random bytes", LastErrorColon());
  }
  return kOk;
}

}  // namespace corvane
