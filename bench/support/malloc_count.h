#pragma once
// Counts every heap allocation of the process, Box2D's included (it allocates with malloc): a
// benchmark that uses MallocCount() links tumbix_benchmalloc, whose malloc, calloc and realloc
// count and pass on to the C library's.

#include <cstddef>
#include <cstdint>

namespace bench {

// malloc, calloc and realloc calls since the program started.
uint64_t MallocCount();
// Bytes of heap in use now, mapped large blocks included (the C library's figures).
size_t HeapInUse();
// The part of it Box2D holds: the blocks it took with b2Alloc and has not given back (its block
// allocator's chunks, its trees and buffers), each counted as HeapInUse counts it. Its own count,
// so that the two sides of a benchmark are charged alike, whatever blocks either reuses.
size_t Box2dHeapInUse();

// The heap's growth over a span, Box2D's apart from the rest (ours).
struct HeapGrowth {
  long long ours = 0, box2d = 0;
  HeapGrowth& operator+=(const HeapGrowth& g) {
    ours += g.ours;
    box2d += g.box2d;
    return *this;
  }
};
// The heap at a moment, to take the growth since.
class HeapMark {
 public:
  HeapMark() : heap_(HeapInUse()), box2d_(Box2dHeapInUse()) {}
  HeapGrowth Growth() const {
    const long long box2d = static_cast<long long>(Box2dHeapInUse()) - static_cast<long long>(box2d_);
    return {static_cast<long long>(HeapInUse()) - static_cast<long long>(heap_) - box2d, box2d};
  }

 private:
  size_t heap_, box2d_;
};

}  // namespace bench
