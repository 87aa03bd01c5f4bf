#include "core/str.h"

#include <atomic>
#include <cstring>

namespace corvane {
namespace {

std::atomic<bool> zero_memory{false};

}  // namespace

bool ZeroMemoryEnabled() { return zero_memory.load(std::memory_order_relaxed); }

void SetZeroMemoryEnabled(bool enabled) { zero_memory.store(enabled, std::memory_order_relaxed); }

void WipeIfEnabled(void* memory, std::size_t size) noexcept {
  if (!ZeroMemoryEnabled() || size == 0) return;
  std::memset(memory, 0, size);
  // Keeps the compiler from dropping stores that nothing reads.
  __asm__ __volatile__("" : : "r"(memory) : "memory");
}

}  // namespace corvane
