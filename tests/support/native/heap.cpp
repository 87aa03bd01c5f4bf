/*
 * Replaces the program's global operator new and delete, so that allocations can be measured and
 * made to fail. All the forms go through Allocate and Free, which keep a count and the growth in
 * bytes for the calling thread. FailingAllocation sets which allocation fails and clears the state
 * when it ends. While the thread runs as the simulated network's peer, its allocations neither
 * count nor fail.
 */
#include "support/native/heap.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "support/native/simulated_network.h"

namespace corvane::test {
namespace {

struct HeapState {
  std::int64_t allocations = 0;
  std::int64_t first_to_fail = 0;  // 0 is none.
  Shortage shortage = Shortage::kPassing;
  std::int64_t growth = 0;
  std::int64_t peak_growth = 0;
};

// Has only constant initial values and no destructor, so operator new can use it at any point in a
// thread's life without setting it up first.
thread_local HeapState heap;

bool NextAllocationFails() {
  // The count moves only while a failure is set.
  if (heap.first_to_fail == 0 || ++heap.allocations < heap.first_to_fail) return false;
  // With 3, a passing shortage fails the third allocation alone, and a lasting one the third and
  // those after it.
  return heap.allocations == heap.first_to_fail || heap.shortage == Shortage::kLasting;
}

void* Allocate(std::size_t size) noexcept {
  if (SimulatedNetwork::PeerIsRunning()) return std::malloc(size);
  if (NextAllocationFails()) return nullptr;
  void* const block = std::malloc(size);
  // Counts the block's real size, which may exceed the request, because Free can ask malloc for
  // the same figure. A null block counts as 0.
  heap.growth += static_cast<std::int64_t>(malloc_usable_size(block));
  heap.peak_growth = std::max(heap.peak_growth, heap.growth);
  return block;
}

void* AllocateOrThrow(std::size_t size) {
  if (void* const block = Allocate(size)) return block;
  throw std::bad_alloc();
}

void Free(void* block) noexcept {
  // The same condition as in Allocate, so that what a peer allocates and frees itself leaves the
  // growth alone.
  if (!SimulatedNetwork::PeerIsRunning()) {
    heap.growth -= static_cast<std::int64_t>(malloc_usable_size(block));
  }
  std::free(block);
}

}  // namespace

FailingAllocation::FailingAllocation(std::int64_t nth, Shortage shortage) {
  // Also sets the count, growth and peak to zero, so measurements start afresh with the scope.
  heap = {.first_to_fail = nth, .shortage = shortage};
}

FailingAllocation::~FailingAllocation() { heap = {}; }

bool FailingAllocation::happened() const { return heap.allocations >= heap.first_to_fail; }

std::int64_t TakePeakHeapGrowth() {
  // Growth is relative to this moment and falls below zero when older blocks are freed. The peak
  // then stays at 0.
  heap.growth = 0;
  return std::exchange(heap.peak_growth, 0);
}

std::int64_t HeapGrowth() { return heap.growth; }

}  // namespace corvane::test

// All the forms, since a sanitizer's own do not forward to one another.
using corvane::test::Allocate;
using corvane::test::AllocateOrThrow;
using corvane::test::Free;

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
