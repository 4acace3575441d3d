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

}  // namespace bench
