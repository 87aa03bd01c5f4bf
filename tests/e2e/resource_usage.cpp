#include "e2e/resource_usage.h"

#include <windows.h>
// After windows.h, which it needs.
#include <winternl.h>

#include <algorithm>
#include <array>
#include <span>
#include <thread>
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

BOOL CALLBACK CountIfOurs(HWND window, LPARAM count) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  *reinterpret_cast<std::int64_t*>(count) += process == GetCurrentProcessId();
  return TRUE;
}

// Message-only windows share one parent with those of every other process on the desktop. A walk
// with FindWindowEx goes on from the window that it found last and stops where another process has
// destroyed that one, so the children are counted from one list of them.
std::int64_t CountMessageOnlyWindows() {
  for (;;) {
    const HWND any = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (any == nullptr) return 0;
    const HWND parent = GetAncestor(any, GA_PARENT);
    // The desktop, where this thread knows no parent of message-only windows (below).
    if (parent == GetDesktopWindow()) return 0;
    // Null where that window has just been destroyed.
    if (parent != nullptr) {
      std::int64_t count = 0;
      EnumChildWindows(parent, CountIfOurs, reinterpret_cast<LPARAM>(&count));
      return count;
    }
  }
}

// Under Wine a thread can be left without the parent of message-only windows (seen in parallel
// test runs, where the desktop's process is started anew): the windows that it makes as
// message-only ones are then top-level ones, and where it looks for message-only windows it finds
// the top-level ones. So both kinds are counted, the message-only ones as a new thread sees them.
std::int64_t CountMessageWindows() {
  std::int64_t count = 0;
  EnumWindows(CountIfOurs, reinterpret_cast<LPARAM>(&count));
  std::thread([&count] { count += CountMessageOnlyWindows(); }).join();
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
