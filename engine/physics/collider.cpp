#include "engine/physics/collider.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Collider::OnEnable() { scene().System<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
  if (PhysicsWorld* world = scene().FindSystem<PhysicsWorld>()) world->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
  if (!wanted_) return;  // not in the simulation, nor waiting to enter it
  if (PhysicsWorld* world = scene().FindSystem<PhysicsWorld>()) world->RebuildCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
  if (center_ == center) return;
  center_ = center;
  ShapeChanged();
}

void Collider::SetFriction(float friction) {
  if (friction_ == friction) return;
  friction_ = friction;
  ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
  if (bounciness_ == bounciness) return;
  bounciness_ = bounciness;
  ShapeChanged();
}

Vec3 Collider::worldCenter() const { return transform().TransformPoint(center_); }

}  // namespace engine
