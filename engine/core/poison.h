#pragma once
// Marks memory that is allocated but must not be used (an ended object's room in a block that
// lives on), so that the address sanitizer reports a use of it. Does nothing in other builds.

#include <cstddef>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif

#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace engine {

inline void PoisonRoom(const void* p, size_t size) { ASAN_POISON_MEMORY_REGION(p, size); }
inline void UnpoisonRoom(const void* p, size_t size) { ASAN_UNPOISON_MEMORY_REGION(p, size); }

}  // namespace engine
