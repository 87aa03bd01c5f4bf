#include "e2e/resource_usage.h"

#include <windows.h>
// After windows.h, which it needs.
#include <winternl.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace corvane::test {
namespace {

std::int64_t CountHandles() {
  std::vector<std::uint64_t> room(1 << 16);
  while (NtQuerySystemInformation(SystemHandleInformation, room.data(),
                                  std::span(room).size_bytes(), nullptr) != 0) {
    room.resize(2 * room.size());
  }
  const auto* all = reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(room.data());
  return std::ranges::count(std::span(&all->Handle[0], all->Count), GetCurrentProcessId(),
                            &SYSTEM_HANDLE_ENTRY::OwnerPid);
}

std::int64_t CountMessageWindows() {
  std::int64_t count = 0;
  for (HWND window = nullptr; (window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr));) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    count += process == GetCurrentProcessId();
  }
  return count;
}

void AddHeaps(ResourceUsage& usage) {
  std::array<HANDLE, 64> heaps;
  for (const HANDLE heap : std::span(heaps).first(GetProcessHeaps(heaps.size(), heaps.data()))) {
    HeapLock(heap);
    for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);) {
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) == 0) continue;
      ++usage.heap_blocks;
      usage.heap_bytes += entry.cbData;
    }
    HeapUnlock(heap);
  }
}

}  // namespace

ResourceUsage MeasureResourceUsage() {
  ResourceUsage usage{.handles = CountHandles(), .message_windows = CountMessageWindows()};
  AddHeaps(usage);
  return usage;
}

std::ostream& operator<<(std::ostream& out, const ResourceUsage& usage) {
  return out << usage.handles << " handles, " << usage.message_windows << " windows, "
             << usage.heap_bytes << " bytes in " << usage.heap_blocks << " blocks";
}

}  // namespace corvane::test
