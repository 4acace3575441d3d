/*
 * Connects a collider to the PhysicsWorld: enabling adds it, disabling removes it, and a changed
 * parameter rebuilds its shape. The setters all follow one order: leave if the value is the same,
 * store it, then call ShapeChanged, which must come last because the rebuild reads the stored
 * values.
 */
#include "engine/physics/collider.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Collider::OnEnable() { scene().System<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
  // Having no world is accepted here: there is then nothing to be removed from.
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

bool ColliderSettings::operator==(const ColliderSettings& other) const {
  // Comparing bits keeps equality in step with Hash, which mixes the same bits: 0.0 and -0.0 count
  // as different records, and a NaN equals itself when the bits match.
  return FloatBits(center.x) == FloatBits(other.center.x) && FloatBits(center.y) == FloatBits(other.center.y) &&
         FloatBits(center.z) == FloatBits(other.center.z) && FloatBits(friction) == FloatBits(other.friction) &&
         FloatBits(bounciness) == FloatBits(other.bounciness);
}

size_t ColliderSettings::Hash() const {
  size_t h = HashCombine(FloatBits(center.x), FloatBits(center.y));
  h = HashCombine(h, FloatBits(center.z));
  h = HashCombine(h, FloatBits(friction));
  return HashCombine(h, FloatBits(bounciness));
}

void Collider::SetCenter(const Vec3& center) {
  if (settings_->center == center) return;
  // Settings may be shared between colliders, so the change goes through Edit instead of writing
  // to the record in place.
  settings_.Edit([&center](ColliderSettings& s) { s.center = center; });
  ShapeChanged();
}

void Collider::SetFriction(float friction) {
  if (settings_->friction == friction) return;
  settings_.Edit([friction](ColliderSettings& s) { s.friction = friction; });
  ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
  if (settings_->bounciness == bounciness) return;
  settings_.Edit([bounciness](ColliderSettings& s) { s.bounciness = bounciness; });
  ShapeChanged();
}

Vec3 Collider::worldCenter() const { return transform().TransformPoint(center()); }

}  // namespace engine
