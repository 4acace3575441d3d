#pragma once
// Where a collider's local space lies in its body's 2D frame: a collider-local point p maps to
// origin + axisX p.x + axisY p.y + axisZ p.z in body coordinates. It folds the collider object's
// position, rotation and scale, and its offset from the body's object, into one small map, so
// shapes are built the same way for a piece, a child segment of a rope or a static wall.

#include "engine/core/math.h"

namespace engine {

class Transform;

struct ShapeFrame {
  Vec2 origin{0.0f};
  Vec2 axisX{1.0f, 0.0f};
  Vec2 axisY{0.0f, 1.0f};
  Vec2 axisZ{0.0f};

  // The frame of `collider` relative to a body at `bodyPosition` turned by `bodyAngle`.
  static ShapeFrame Of(const Transform& collider, Vec2 bodyPosition, float bodyAngle);

  Vec2 Map(const Vec3& p) const { return origin + axisX * p.x + axisY * p.y + axisZ * p.z; }
  // How much the frame stretches lengths in the plane (the larger of its x and y scales).
  float Stretch() const;
  bool NearlyEquals(const ShapeFrame& other, float tolerance = 1e-4f) const;
};

}  // namespace engine
