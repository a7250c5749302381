#include "tests/system/resource_counters.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/win32/unique_resource.h"

namespace fp::shake {
namespace {

// Allowances for what the system itself caches on first use and for heap fragmentation; a leak
// of one object per cycle passes them within a few dozen cycles.
constexpr long kHandleAllowance = 6;
constexpr long kGuiAllowance = 4;
constexpr long kThreadAllowance = 2;
constexpr std::int64_t kHeapAllowance = 192 * 1024;

// This process's handles, found by asking after each handle value in turn (handles are
// multiples of 4, handed out lowest first), for where GetProcessHandleCount answers nothing.
// The system-wide handle table is not asked for: Wine's server has been seen to crash on that
// request while other processes start and end.
long CountHandlesByProbing() {
  constexpr UINT_PTR kStep = 4;
  constexpr int kValuesPastTheLast = 4096;
  long count = 0;
  int unused = 0;
  for (UINT_PTR value = kStep; unused < kValuesPastTheLast; value += kStep) {
    DWORD flags = 0;
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
      ++count;
      unused = 0;
    } else {
      ++unused;
    }
  }
  return count;
}

long CountHandles() {
  DWORD handles = 0;
  if (::GetProcessHandleCount(::GetCurrentProcess(), &handles) && handles != 0)
    return long(handles);
  return CountHandlesByProbing();
}

// GDI objects by their handles, for where GetGuiResources answers nothing: a handle's low word
// indexes the process's table.
long CountGdiObjects() {
  const DWORD reported = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  if (reported != 0) return long(reported);
  long count = 0;
  for (UINT_PTR index = 1; index <= 0xFFFF; ++index) {
    count += ::GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0 ? 1 : 0;
  }
  return count;
}

long CountThreads() {
  const win32::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return -1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  long count = 0;
  const DWORD self = ::GetCurrentProcessId();
  for (BOOL more = ::Thread32First(snapshot.get(), &entry); more;
       more = ::Thread32Next(snapshot.get(), &entry)) {
    count += entry.th32OwnerProcessID == self ? 1 : 0;
  }
  return count;
}

BOOL CALLBACK CountChild(HWND, LPARAM count) {
  ++*reinterpret_cast<long*>(count);
  return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM count) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process != ::GetCurrentProcessId()) return TRUE;
  ++*reinterpret_cast<long*>(count);
  ::EnumChildWindows(window, &CountChild, count);
  return TRUE;
}

long CountWindows() {
  long count = 0;
  ::EnumWindows(&CountTopLevel, reinterpret_cast<LPARAM>(&count));
  // Message-only windows are not top-level to EnumWindows.
  for (HWND window = ::FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window;
       window = ::FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
    CountTopLevel(window, reinterpret_cast<LPARAM>(&count));
  }
  return count;
}

std::vector<HANDLE> ProcessHeaps() {
  std::vector<HANDLE> heaps(64);
  DWORD count = ::GetProcessHeaps(DWORD(heaps.size()), heaps.data());
  if (count > heaps.size()) {
    heaps.resize(count);
    count = ::GetProcessHeaps(count, heaps.data());
  }
  heaps.resize(std::min<std::size_t>(count, heaps.size()));
  return heaps;
}

std::int64_t HeapBytesInUse() {
  std::int64_t bytes = 0;
  for (const HANDLE heap : ProcessHeaps()) {
    if (!::HeapLock(heap)) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (::HeapWalk(heap, &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    }
    ::HeapUnlock(heap);
  }
  return bytes;
}

}  // namespace

ResourceCounts CountResources() {
  ResourceCounts counts;
  counts.handles = CountHandles();
  counts.gdiObjects = CountGdiObjects();
  counts.userObjects = long(::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS));
  counts.windows = CountWindows();
  counts.threads = CountThreads();
  counts.heapBytes = HeapBytesInUse();
  return counts;
}

std::string DamagedHeaps() {
  std::string damaged;
  for (const HANDLE heap : ProcessHeaps()) {
    if (::HeapValidate(heap, 0, nullptr)) continue;
    char name[16];
    std::snprintf(name, sizeof name, "%p", static_cast<void*>(heap));
    damaged += (damaged.empty() ? "heap " : ", heap ") + std::string(name);
  }
  return damaged;
}

std::string Describe(const ResourceCounts& counts) {
  return "handles " + std::to_string(counts.handles) + ", gdi " +
         std::to_string(counts.gdiObjects) + ", user " + std::to_string(counts.userObjects) +
         ", windows " + std::to_string(counts.windows) + ", threads " +
         std::to_string(counts.threads) + ", heap " + std::to_string(counts.heapBytes) + " bytes";
}

std::string Growth(const ResourceCounts& baseline, const ResourceCounts& later) {
  std::string grown;
  const auto check = [&](const char* what, std::int64_t before, std::int64_t after,
                         std::int64_t allowance) {
    if (after > before + allowance) {
      grown +=
          std::string(what) + " " + std::to_string(before) + " -> " + std::to_string(after) + "; ";
    }
  };
  check("handles", baseline.handles, later.handles, kHandleAllowance);
  check("gdi objects", baseline.gdiObjects, later.gdiObjects, kGuiAllowance);
  check("user objects", baseline.userObjects, later.userObjects, kGuiAllowance);
  check("windows", baseline.windows, later.windows, kGuiAllowance);
  check("threads", baseline.threads, later.threads, kThreadAllowance);
  check("heap bytes", baseline.heapBytes, later.heapBytes, kHeapAllowance);
  return grown;
}

}  // namespace fp::shake
