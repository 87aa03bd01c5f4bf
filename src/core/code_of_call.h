#pragma once

#include <functional>
#include <type_traits>

#include "core/errors.h"

namespace corvane {

// Calls an operation that returns a code or nothing, and returns a code.
template <typename Operation, typename... Arguments>
int CodeOfCall(Operation operation, Arguments&&... arguments) {
  if constexpr (std::is_void_v<std::invoke_result_t<Operation, Arguments...>>) {
    std::invoke(operation, arguments...);
    return kOk;
  } else {
    return std::invoke(operation, arguments...);
  }
}

}  // namespace corvane
