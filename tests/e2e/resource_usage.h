// What this Windows process holds, counted in ways that Wine supports too: there
// GetProcessHandleCount and GetGuiResources always say 0.

#pragma once

#include <cstdint>
#include <ostream>

namespace corvane::test {

struct ResourceUsage {
  std::int64_t handles = 0;  // Sockets and files among them.
  std::int64_t message_windows = 0;
  std::int64_t heap_blocks = 0;
  std::int64_t heap_bytes = 0;
};

// Other threads should be at rest meanwhile.
ResourceUsage MeasureResourceUsage();

std::ostream& operator<<(std::ostream& out, const ResourceUsage& usage);

}  // namespace corvane::test
