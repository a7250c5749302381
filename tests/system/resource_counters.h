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

// "handles 120 gdi 14 ..." for the log.
std::string Describe(const ResourceCounts& counts);

// How far `later` may grow over `baseline` before it counts as a leak; empty when within.
std::string Growth(const ResourceCounts& baseline, const ResourceCounts& later);

}  // namespace fp::shake
