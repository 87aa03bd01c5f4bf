#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "api/slot.h"
#include "api/value.h"
#include "corvanessh/sftp.h"
#include "sftp/sftp_client.h"

namespace corvane {

inline constexpr std::int32_t kLastMethodId = CORVANESSH_METHOD_UPLOAD_FILE;
inline constexpr std::size_t kMaxArguments = 3;

struct MethodCall {
  SftpClient& client;
  std::array<Value, kMaxArguments> arguments;
  Str result;
};

struct Method {
  std::int32_t id;
  int (*run)(MethodCall& call);
  std::array<std::optional<ValueType>, kMaxArguments> parameters;
  std::optional<ValueType> result;  // It takes the slot after the last parameter.

  std::size_t ParameterCount() const;
  bool NeedsSlots() const { return parameters[0] || result; }
  bool NeedsLengths() const;
};

// Takes a plain id; null when it names no method.
const Method* FindMethod(std::int32_t id);

}  // namespace corvane
