#pragma once
// A line through points, drawn as a strip of quads `width` wide facing the camera (core GL has
// no wide lines). Points are world positions unless useWorldSpace is false, when they are in
// the object's local space.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"

namespace engine {

class LineRenderer : public Component {
 public:
  std::vector<Vec3> points;
  std::shared_ptr<Material> material;  // its colour colours the line; null draws white
  float width = 0.1f;
  bool useWorldSpace = true;
  bool loop = false;  // joins the last point back to the first
  bool visible = true;

  LineRenderer();

  int positionCount() const { return static_cast<int>(points.size()); }
  // New points start at the origin; existing ones are kept.
  void SetPositionCount(int count);
  // Ignores an index outside 0..positionCount()-1.
  void SetPosition(int index, const Vec3& position);
  Vec3 GetPosition(int index) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int renderSlot_ = -1;
  // Room for the strip of a line of this many points, taken with the renderer (as a stage loads)
  // rather than in the frame it first draws: a rope's halves come into play at its cut.
  static constexpr size_t kPointsAhead = 16;
  // The strip the renderer last drew and what it was made from, which the RenderSystem keeps:
  // a line that did not change since (a rope at rest) is drawn from it again.
  struct Drawn {
    bool known = false;
    std::vector<Vec3> points;
    Color color;
    float width = 0.0f;
    bool loop = false;
    bool useWorldSpace = true;
    uint32_t pose = 0;  // its transform's version, for points in its own space
    Vec3 viewDirection{0.0f};
    std::vector<ColorVertex> strip;
  };
  Drawn drawn_;
};

}  // namespace engine
