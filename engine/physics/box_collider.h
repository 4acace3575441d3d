#pragma once
// A rectangle in the x/y plane (the box seen along z; size.z is kept for the scene's sake).

#include "engine/assets/registry.h"
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& size);

 private:
  bool CreateFixtures(b2Body& body, const b2FixtureDef& def, const ShapeFrame& frame) override;

  Vec3 size_{1.0f};

  ENGINE_REFLECT_FRIEND(BoxCollider);
};

}  // namespace engine
