#pragma once
// A circle in the x/y plane: the game's sphere seen along z. The pieces' collider.

#include "engine/assets/registry.h"
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  bool CreateFixtures(b2Body& body, const b2FixtureDef& def, const ShapeFrame& frame) override;

  float radius_ = 0.5f;

  ENGINE_REFLECT_FRIEND(SphereCollider);
};

}  // namespace engine
