#pragma once
// Versions for new UI textures, unique in the process. The renderer knows textures by address
// and version; a texture made where a freed one lived must not pass for it.

#include <cstdint>

namespace engine {

inline uint64_t NewTextureVersion() {
  static uint64_t next = 1;
  return next++;
}

}  // namespace engine
