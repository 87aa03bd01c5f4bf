// Watches and starves the heap. A program that uses this gets a replacement of operator new. Only
// the calling thread counts, and not what it does as a peer of the simulated network.

#pragma once

#include <cstdint>

namespace corvane::test {

enum class Shortage {
  kPassing,  // One allocation fails.
  kLasting,  // All that follow fail too.
};

// Until the scope ends, the nth allocation throws std::bad_alloc; the first is 1.
class [[nodiscard]] FailingAllocation {
 public:
  FailingAllocation(std::int64_t nth, Shortage shortage);
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;
  ~FailingAllocation();

  bool happened() const;
};

// By how many bytes the heap has grown, at its fullest, since the last call.
std::int64_t TakePeakHeapGrowth();
// By how many bytes it has grown since then, as it is now.
std::int64_t HeapGrowth();

}  // namespace corvane::test
