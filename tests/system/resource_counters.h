// What this process holds of the system, counted between cycles: kernel handles, GDI and USER
// objects, threads and the bytes in use on every heap of the process.
#pragma once

#include <cstdint>
#include <string>

namespace fp::shake {

struct ResourceCounts {
  long handles = 0;
  long gdiObjects = 0;
  long userObjects = 0;
  long windows = 0;  // windows of this process, top-level and child
  long threads = 0;
  std::int64_t heapBytes = 0;
};

ResourceCounts CountResources();

// The heaps of the process that fail the system's own check of every block, free ones included
// ("heap 00140000, ..."); empty when all pass. Where the heap keeps freed blocks filled, as Wine's
// does under its heap checking, a write into freed memory shows here.
std::string DamagedHeaps();

// "handles 120 gdi 14 ..." for the log.
std::string Describe(const ResourceCounts& counts);

// How far `later` may grow over `baseline` before it counts as a leak; empty when within.
std::string Growth(const ResourceCounts& baseline, const ResourceCounts& later);

}  // namespace fp::shake
