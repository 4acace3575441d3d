#pragma once
// The small geometry of UI layout.
//
// Layout works in canvas units with y growing upwards (a local position of +100 moves an element
// up), as UI layouts are usually written; the screen has y growing downwards. Each element has a
// local space: its parent's, scaled about the element's pivot by its Transform's local scale.

#include <algorithm>

#include "engine/core/math.h"
#include "engine/render/ui_quad.h"

namespace engine {

// An axis-aligned rectangle in some element's local space (canvas units, y up).
struct UIRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};

  Vec2 size() const { return max - min; }
  bool operator==(const UIRect&) const = default;
};

// Maps a point of an element's local space to canvas space: canvas = offset + scale * local.
struct UIFrame {
  Vec2 offset{0.0f};
  Vec2 scale{1.0f};

  Vec2 Apply(Vec2 local) const { return offset + scale * local; }
};

inline bool Contains(const ScreenRect& r, Vec2 p) {
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

inline ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Covers no pixel: nothing clipped to it is drawn.
inline bool IsEmpty(const ScreenRect& r) { return !(r.width > 0.0f && r.height > 0.0f); }

inline bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Canvas units to screen pixels: `scale` pixels per canvas unit, y flipped.
struct UIScreenMapping {
  float scale = 1.0f;
  float screenHeight = 0.0f;

  ScreenRect ToScreen(const UIRect& canvasRect) const {
    const float x0 = std::min(canvasRect.min.x, canvasRect.max.x) * scale;
    const float x1 = std::max(canvasRect.min.x, canvasRect.max.x) * scale;
    const float yTop = screenHeight - std::max(canvasRect.min.y, canvasRect.max.y) * scale;
    const float yBottom = screenHeight - std::min(canvasRect.min.y, canvasRect.max.y) * scale;
    return {x0, yTop, x1 - x0, yBottom - yTop};
  }
};

}  // namespace engine
