#pragma once
// Counts the program's operator new calls: a benchmark that uses NewCount() links in the
// replacement operator new and delete of allocation_count.cpp.

#include <cstdint>

namespace bench {

// operator new calls (single and array) since the program started.
uint64_t NewCount();

}  // namespace bench
