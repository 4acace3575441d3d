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
size_t HeapInUse() { return mallinfo2().uordblks; }
}  // namespace bench
