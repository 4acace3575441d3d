#pragma once
// A pin (revolute joint) between this object's RigidBody and another body, or the world when
// connectedBody is empty: the two turn freely about the anchor. Rope segments hang from a fixed
// end with these.
//
// The anchor is in this object's local space and is placed when the joint is made: when it is
// enabled and both bodies are in the simulation (it waits for them otherwise, and comes back
// after either body was switched off and on). Without a RigidBody on its object it logs an error
// and does nothing until it is enabled again. An empty or destroyed connectedBody pins it to the
// world.

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class b2Joint;

namespace engine {

class PhysicsWorld;
class RigidBody;

class PointJoint final : public Component {
 public:
  const Ref<RigidBody>& connectedBody() const { return connectedBody_; }
  void SetConnectedBody(Ref<RigidBody> body);
  const Vec3& anchor() const { return anchor_; }
  void SetAnchor(const Vec3& anchor);
  bool collideConnected() const { return collideConnected_; }
  void SetCollideConnected(bool collide);

  // True while the Box2D joint exists.
  bool isConnected() const { return joint_ != nullptr; }
  // The anchor in world space.
  Vec3 worldAnchor() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class JointListener;

  void Rebuild();

  Ref<RigidBody> connectedBody_;
  Vec3 anchor_{0.0f};
  bool collideConnected_ = false;

  PhysicsWorld* world_ = nullptr;
  b2Joint* joint_ = nullptr;
  bool wanted_ = false;
  bool pending_ = false;
  bool reportedMissingBody_ = false;

  ENGINE_REFLECT_FRIEND(PointJoint);
};

}  // namespace engine
