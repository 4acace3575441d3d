#include "bench/support/malloc_count.h"

#include "bench/support/allocation_sites.h"

#include <box2d/b2_settings.h>
#include <malloc.h>

#include <atomic>

namespace {
std::atomic<uint64_t> g_mallocs{0};
std::atomic<size_t> g_box2dBytes{0};
// A block's share of mallinfo2's figures: what it can hold and the size word before it.
size_t BlockBytes(void* p) { return p != nullptr ? malloc_usable_size(p) + sizeof(size_t) : 0; }
}  // namespace

// Box2D takes and gives back all its memory through these two (its library calls them through
// its symbol table, so the program's own take their place).
void* b2Alloc_Default(int32 size) {
  void* p = malloc(static_cast<size_t>(size));
  g_box2dBytes.fetch_add(BlockBytes(p), std::memory_order_relaxed);
  return p;
}
void b2Free_Default(void* mem) {
  g_box2dBytes.fetch_sub(BlockBytes(mem), std::memory_order_relaxed);
  free(mem);
}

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
size_t Box2dHeapInUse() { return g_box2dBytes.load(std::memory_order_relaxed); }
}  // namespace bench
