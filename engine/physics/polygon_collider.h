#pragma once
// A convex polygon of 3 to 8 points in the object's local x/y plane: wedges and slopes of the
// course. A concave or degenerate outline is refused with an error (split it into several
// polygon colliders).

#include <vector>

#include "engine/assets/registry.h"
#include "engine/physics/collider.h"

namespace engine {

class PolygonCollider final : public Collider {
 public:
  static constexpr int kMaxPoints = 8;

  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);

 private:
  bool CreateFixtures(b2Body& body, const b2FixtureDef& def, const ShapeFrame& frame) override;

  std::vector<Vec2> points_;

  ENGINE_REFLECT_FRIEND(PolygonCollider);
};

}  // namespace engine
