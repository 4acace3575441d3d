#pragma once
// Hears Box2D destroy joints along with a body (a body leaves the simulation when its object is
// switched off), so the PointJoint forgets its joint and is made again when the body returns.
// Internal to engine/physics.

#include <box2d/box2d.h>

namespace engine {

class PhysicsWorld;

class JointListener final : public b2DestructionListener {
 public:
  explicit JointListener(PhysicsWorld& world) : world_(world) {}
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture* fixture) override {}  // fixtures are accounted for before a body goes

 private:
  PhysicsWorld& world_;
};

}  // namespace engine
