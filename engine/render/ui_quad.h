#pragma once
// What the UI hands the renderer: screen-space quads, in drawing order (back to front).

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// CPU-side pixels (a font atlas, a sprite). The GL backend uploads it the first time it is drawn
// and again whenever `version` changes.
struct TextureData {
  int width = 0;
  int height = 0;
  int channels = 4;  // 1 (alpha only: font atlases) or 4 (RGBA)
  std::vector<uint8_t> pixels;
  uint64_t version = 1;
};

// A rectangle in screen pixels, origin at the top-left corner, y growing downwards.
struct ScreenRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

struct UIQuad {
  ScreenRect rect;
  Color color;                          // multiplies the texture; alone when texture is null
  const TextureData* texture = nullptr; // null: plain colour
  Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};      // u0, v0, u1, v1 within the texture
  ScreenRect clip{0.0f, 0.0f, 1e9f, 1e9f};  // scissor rectangle
};

// Something that contributes UI quads to the frame (each Canvas).
class UIQuadSource {
 public:
  virtual ~UIQuadSource() = default;
  // Appends this source's quads for a screen of the given size in pixels.
  virtual void CollectUIQuads(int screenWidth, int screenHeight, std::vector<UIQuad>& out) = 0;
  // Sources draw in ascending order (canvas sort order).
  virtual int sortOrder() const { return 0; }
};

}  // namespace engine
