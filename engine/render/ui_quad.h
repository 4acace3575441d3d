#pragma once
// What the UI hands the renderer: screen-space quads, in drawing order (back to front).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"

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

  bool operator==(const ScreenRect&) const = default;
};

struct UIQuad {
  ScreenRect rect;
  Color color;                          // multiplies the texture; alone when texture is null
  const TextureData* texture = nullptr; // null: plain colour
  Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};      // u0, v0, u1, v1 within the texture
  ScreenRect clip{0.0f, 0.0f, 1e9f, 1e9f};  // scissor rectangle

  bool operator==(const UIQuad&) const = default;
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

// The scene's list of UI quad sources; canvases add themselves while enabled, the renderer reads it.
class UIQuadSources : public SceneSystem {
 public:
  explicit UIQuadSources(Scene&) {}
  void Add(UIQuadSource* source) { sources_.push_back(source); }
  void Remove(UIQuadSource* source) { sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end()); }
  // In drawing order.
  std::vector<UIQuadSource*> sorted() const {
    std::vector<UIQuadSource*> result;
    SortedInto(result);
    return result;
  }
  // The same into a caller's vector, so a renderer that keeps one allocates nothing per frame.
  void SortedInto(std::vector<UIQuadSource*>& out) const {
    out.assign(sources_.begin(), sources_.end());
    // An insertion sort: stable like std::stable_sort, without its scratch buffer, and the
    // sources are few.
    for (size_t i = 1; i < out.size(); ++i) {
      UIQuadSource* source = out[i];
      size_t j = i;
      for (; j > 0 && out[j - 1]->sortOrder() > source->sortOrder(); --j) out[j] = out[j - 1];
      out[j] = source;
    }
  }

 private:
  std::vector<UIQuadSource*> sources_;
};

}  // namespace engine
