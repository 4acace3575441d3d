#pragma once
// Asking for memory ahead of its use, for walks over thousands of objects spread over the heap:
// the walk names what it will read a few turns later, and goes on while the lines come in. A
// request never faults, whatever the address, and changes nothing that a program can see.

#include <cstddef>

namespace engine {

inline constexpr size_t kCacheLine = 64;

// The cache lines of bytes [from, from + size): an object on the heap seldom starts a line, so
// its last bytes may lie in one line more than its size alone would take.
inline void Prefetch(const void* from, size_t size) {
  const char* bytes = static_cast<const char*>(from);
  for (size_t at = 0; at < size; at += kCacheLine) __builtin_prefetch(bytes + at);
  __builtin_prefetch(bytes + size - 1);
}

// Reads every cache line of bytes [from, from + size) and does nothing with them: unlike a
// request, each read is sure to bring its line in, and a walk of such reads keeps many in flight.
inline void ReadThrough(const void* from, size_t size) {
  const auto* bytes = static_cast<const volatile unsigned char*>(from);
  for (size_t at = 0; at < size; at += kCacheLine) (void)bytes[at];
  (void)bytes[size - 1];
}

}  // namespace engine
