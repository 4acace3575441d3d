#include "bench/support/malloc_count.h"

#include "bench/support/allocation_sites.h"

#include <malloc.h>

#include <atomic>

namespace {
std::atomic<uint64_t> g_mallocs{0};
}  // namespace

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  bench::AllocationSites::Note(bench::AllocationSites::Kind::Malloc);
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  bench::AllocationSites::Note(bench::AllocationSites::Kind::Malloc);
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  bench::AllocationSites::Note(bench::AllocationSites::Kind::Malloc);
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
}

namespace bench {
uint64_t MallocCount() { return g_mallocs.load(std::memory_order_relaxed); }
// Blocks in use from the heap's arenas and those glibc maps on their own (large buffers, from
// 128 KiB up): both are memory the program holds.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}
}  // namespace bench
