#pragma once
// A chain of line segments through points in the object's local x/y plane, solid from both
// sides: course outlines. With `loop` the last point joins the first. An edge has no inside, so
// it cannot be a trigger.

#include <vector>

#include "engine/assets/registry.h"
#include "engine/physics/collider.h"

namespace engine {

class EdgeCollider final : public Collider {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);

 private:
  bool CreateFixtures(b2Body& body, const b2FixtureDef& def, const ShapeFrame& frame) override;
  bool CanBeTrigger() const override { return false; }

  std::vector<Vec2> points_;
  bool loop_ = false;

  ENGINE_REFLECT_FRIEND(EdgeCollider);
};

}  // namespace engine
