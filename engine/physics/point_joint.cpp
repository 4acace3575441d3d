/*
 * Registers the component with the scene's PhysicsWorld while it is enabled and takes it out again
 * when disabled. Each setter stores its value first and then calls Rebuild, which removes and
 * re-adds the joint so that the new value takes effect.
 */
#include "engine/physics/point_joint.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

void PointJoint::OnEnable() {
  world_ = &scene().System<PhysicsWorld>();
  world_->AddJoint(*this);
}

void PointJoint::OnDisable() {
  if (world_ != nullptr) world_->RemoveJoint(*this);
}

// A changed joint is made again, at the bodies' poses of that moment.
void PointJoint::Rebuild() {
  // Before the first enable world_ is null and a setter only stores its value. OnDisable itself
  // does not clear world_, so the null test alone would not keep a setter from adding a disabled
  // joint again.
  if (world_ == nullptr || !wanted_) return;
  world_->RemoveJoint(*this);
  world_->AddJoint(*this);
}

void PointJoint::SetConnectedBody(Ref<RigidBody> body) {
  connectedBody_ = body;
  Rebuild();
}

void PointJoint::SetAnchor(const Vec3& anchor) {
  anchor_ = anchor;
  Rebuild();
}

void PointJoint::SetCollideConnected(bool collide) {
  collideConnected_ = collide;
  Rebuild();
}

Vec3 PointJoint::worldAnchor() const { return transform().TransformPoint(anchor_); }

ENGINE_REGISTER_COMPONENT(PointJoint) {
  type.Field("connectedBody", &PointJoint::connectedBody_)
      .Field("anchor", &PointJoint::anchor_)
      .Field("collideConnected", &PointJoint::collideConnected_);
}

}  // namespace engine
