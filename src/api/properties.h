#pragma once

#include <cstdint>
#include <functional>

#include "api/slot.h"
#include "api/value.h"
#include "corvanessh/sftp.h"
#include "sftp/sftp_client.h"

namespace corvane {

inline constexpr std::int32_t kLastPropertyId = CORVANESSH_PROPERTY_TIMEOUT_SECONDS;

struct Property {
  std::int32_t id;
  ValueType type;
  std::function<Value(SftpClient&, std::int32_t index)> get;
  std::function<int(SftpClient&, const Value&)> set;  // Empty when read-only.
};

// Takes a plain id; null when it names no property.
const Property* FindProperty(std::int32_t id);

// Gives a new object those defaults that differ from what ResetSession leaves.
void SetPropertyDefaults(SftpClient& client);

}  // namespace corvane
