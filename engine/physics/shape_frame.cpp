#include "engine/physics/shape_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace engine {
namespace {

Vec2 Rotate(Vec2 v, float c, float s) { return {c * v.x - s * v.y, s * v.x + c * v.y}; }

bool Near(Vec2 a, Vec2 b, float tolerance) { return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance; }

}  // namespace

ShapeFrame ShapeFrame::Of(const Transform& collider, Vec2 bodyPosition, float bodyAngle) {
  Mat4 m = collider.localToWorld();
  // A body at no angle (every piece as it is handed out) needs neither: cos(0) is 1 and sin(0)
  // is the zero itself, sign and all.
  const float angle = -bodyAngle;
  const float c = angle == 0.0f ? 1.0f : std::cos(angle);
  const float s = angle == 0.0f ? angle : std::sin(angle);
  ShapeFrame f;
  f.origin = Rotate(Vec2(m[3].x, m[3].y) - bodyPosition, c, s);
  f.axisX = Rotate(Vec2(m[0].x, m[0].y), c, s);
  f.axisY = Rotate(Vec2(m[1].x, m[1].y), c, s);
  f.axisZ = Rotate(Vec2(m[2].x, m[2].y), c, s);
  return f;
}

float ShapeFrame::Stretch() const { return std::max(glm::length(axisX), glm::length(axisY)); }

bool ShapeFrame::NearlyEquals(const ShapeFrame& other, float tolerance) const {
  return Near(origin, other.origin, tolerance) && Near(axisX, other.axisX, tolerance) && Near(axisY, other.axisY, tolerance) &&
         Near(axisZ, other.axisZ, tolerance);
}

}  // namespace engine
