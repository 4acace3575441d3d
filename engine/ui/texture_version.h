#pragma once
// Versions for new UI textures, unique in the process. The renderer knows textures by address
// and version; a texture made where a freed one lived must not pass for it.

#include <cstdint>

namespace engine {

namespace texture_version_detail {
inline uint64_t& Next() {
  static uint64_t next = 1;
  return next;
}
}  // namespace texture_version_detail

inline uint64_t NewTextureVersion() { return texture_version_detail::Next()++; }

// Grows with every version handed out: while it stays the same, no UI texture was made or
// changed (a glyph page that grew, or took a glyph, among them).
inline uint64_t TextureVersionsIssued() { return texture_version_detail::Next(); }

}  // namespace engine
