#include "bench/support/allocation_count.h"

#include "bench/support/allocation_sites.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> g_news{0};
}

namespace bench {
uint64_t NewCount() { return g_news.load(std::memory_order_relaxed); }
}  // namespace bench

// GCC pairs the inlined replacements below with the standard ones and warns about malloc/free
// meeting new/delete; here both sides are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  bench::AllocationSites::Note(bench::AllocationSites::Kind::New);
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
