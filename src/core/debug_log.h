#pragma once

#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

// The file that the LogDebugFile setting names. It is opened and closed for each entry, so others
// can read it at any time and several objects can share it. An entry that cannot be written is
// lost; the file code says why, and callers carry on.
struct DebugLog {
  // The bits of LogDebugOption.
  static constexpr std::uint32_t kHexRows = 1;
  static constexpr std::uint32_t kWithoutTraffic = 2;

  const void* owner = nullptr;  // Its address tells one object's entries from another's.
  SmallStr path;
  std::uint32_t options = 0;

  bool enabled() const { return !path.empty(); }
};

int LogTextLine(const DebugLog& log, std::string_view text);
int LogDataBlock(const DebugLog& log, std::string_view label, ByteView bytes);

// Appends the bytes as they stand between double quotes in a send/expect script.
void RecordWriteEscaped(Str& out, ByteView bytes);

}  // namespace corvane
