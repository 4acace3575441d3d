/*
 * Keeps a body's settings and motion in the component and passes changes on to the Box2D body
 * while there is one. PhysicsWorld is told when the component is enabled or disabled; with body_
 * null the setters only store their values. Changes to a live body mostly go through Change, which
 * thaws it first, and those that can wake it then report to the world if asleep_ is still set.
 */
#include "engine/physics/rigid_body.h"

#include <box2d/box2d.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/box2d_bridge.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Uses the same FloatBits values as Hash, so settings that compare equal also hash equal. A new
// field has to go into both.
bool BodySettings::operator==(const BodySettings& other) const {
  return FloatBits(mass) == FloatBits(other.mass) && FloatBits(drag) == FloatBits(other.drag) &&
         FloatBits(angularDrag) == FloatBits(other.angularDrag) && FloatBits(maxSpeed) == FloatBits(other.maxSpeed);
}

size_t BodySettings::Hash() const {
  size_t h = HashCombine(FloatBits(mass), FloatBits(drag));
  h = HashCombine(h, FloatBits(angularDrag));
  return HashCombine(h, FloatBits(maxSpeed));
}

void RigidBody::OnEnable() { scene().System<PhysicsWorld>().AddBody(*this); }

void RigidBody::OnDisable() {
  // The world may already be gone at this point, so it is looked up and tested for null.
  if (PhysicsWorld* world = scene().FindSystem<PhysicsWorld>()) world->RemoveBody(*this);
}

// Only while in the simulation: the world cuts body_ when it goes.
PhysicsWorld& RigidBody::world() const { return *scene().FindSystem<PhysicsWorld>(); }

// The body, for a call that changes it: thawed if it was frozen, and the world's next step is a
// real one.
b2Body& RigidBody::Change() {
  PhysicsWorld& w = world();
  w.Thaw(*this);
  w.Changed();
  return *body_;
}

// Copies the live velocities into the component's own fields, which velocity() and
// angularVelocity() fall back on once body_ is null. It has to run while the body still exists.
void RigidBody::SaveMotion() {
  if (body_ == nullptr) return;
  b2Vec2 v = body_->GetLinearVelocity();
  velocity_ = {v.x, v.y};
  angularVelocity_ = body_->GetAngularVelocity();
}

void RigidBody::SetMass(float mass) {
  // Written as a negated comparison so that NaN is refused along with zero and negative masses.
  // The old mass then stays in place.
  if (!(mass > 0.0f)) {
    log::Error("{}: RigidBody mass must be above 0, got {}", gameObject().path(), mass);
    return;
  }
  settings_.Edit([mass](BodySettings& s) { s.mass = mass; });
  if (body_ != nullptr) world().ApplyMass(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (body_ == nullptr) return;
  Change().SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);  // keeps velocity, wakes it
  // Box2D's SetType recomputes the mass from the fixtures' densities, so the configured mass has
  // to be applied after it, not before.
  world().ApplyMass(*this);
  if (asleep_) world().NoteAwake(*this);
}

void RigidBody::SetDrag(float drag) {
  settings_.Edit([drag](BodySettings& s) { s.drag = drag; });
  if (body_ != nullptr) Change().SetLinearDamping(drag);
}

void RigidBody::SetAngularDrag(float drag) {
  settings_.Edit([drag](BodySettings& s) { s.angularDrag = drag; });
  if (body_ != nullptr) Change().SetAngularDamping(drag);
}

void RigidBody::SetFixedRotation(bool fixed) {
  fixedRotation_ = fixed;
  if (body_ == nullptr) return;
  Change().SetFixedRotation(fixed);  // recomputes the mass from the shapes
  world().ApplyMass(*this);
}

void RigidBody::SetUseGravity(bool use) {
  useGravity_ = use;
  if (body_ == nullptr) return;
  Change().SetGravityScale(use ? 1.0f : 0.0f);
  // Box2D's SetGravityScale does not wake a body. Without this, one asleep in mid-air would stay
  // there after its gravity was turned on.
  body_->SetAwake(true);
  if (asleep_) world().NoteAwake(*this);
}

void RigidBody::SetMaxSpeed(float speed) {
  // Zero, negative values and NaN are all stored as 0: a speed of -3 becomes 0, while 12 stays 12.
  // The Box2D body is not touched, as it has no such setting.
  settings_.Edit([speed](BodySettings& s) { s.maxSpeed = speed > 0.0f ? speed : 0.0f; });
}

Vec3 RigidBody::velocity() const {
  if (body_ == nullptr) return Vec3(velocity_, 0.0f);
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y, 0.0f};
}

void RigidBody::SetVelocity(const Vec3& velocity) {
  // Stored even when a body exists; z is dropped, as the motion is planar.
  velocity_ = Vec2(velocity);
  if (body_ == nullptr) return;
  Change().SetLinearVelocity(physics_detail::ToB2(velocity));  // wakes it unless zero
  if (asleep_) world().NoteAwake(*this);
}

float RigidBody::angularVelocity() const { return body_ != nullptr ? body_->GetAngularVelocity() : angularVelocity_; }

void RigidBody::SetAngularVelocity(float radiansPerSecond) {
  angularVelocity_ = radiansPerSecond;
  if (body_ == nullptr) return;
  Change().SetAngularVelocity(radiansPerSecond);
  if (asleep_) world().NoteAwake(*this);
}

void RigidBody::Teleport(const Vec3& position, const Quat& rotation) {
  // The transform is set first because PushBody is handed no pose, only the component.
  transform().SetPositionAndRotation(position, rotation);
  if (body_ != nullptr) world().PushBody(*this);
}

// An object with no body in the simulation counts as not sleeping.
bool RigidBody::IsSleeping() const { return body_ != nullptr && !body_->IsAwake(); }

void RigidBody::WakeUp() {
  quiet_.time = 0.0f;  // awake for at least the quiet time again
  if (body_ == nullptr) return;
  Change().SetAwake(true);
  if (asleep_) world().NoteAwake(*this);
}

ENGINE_REGISTER_COMPONENT(RigidBody) {
  type.Field("mass", &RigidBody::settings_, &BodySettings::mass)
      .Field("isKinematic", &RigidBody::isKinematic_)
      .Field("drag", &RigidBody::settings_, &BodySettings::drag)
      .Field("angularDrag", &RigidBody::settings_, &BodySettings::angularDrag)
      .Field("fixedRotation", &RigidBody::fixedRotation_)
      .Field("useGravity", &RigidBody::useGravity_)
      .Field("maxSpeed", &RigidBody::settings_, &BodySettings::maxSpeed)
      .Field("velocity", [](const Json& j, RigidBody& body, LoadContext& ctx) {
        // The stored velocity is a Vec2 but the field is read as a Vec3, so it goes through a
        // temporary that starts from the current value. Only velocity_ is written here, not a live
        // body.
        Vec3 velocity(body.velocity_, 0.0f);
        FieldCodec<Vec3>::Read(j, velocity, ctx);
        body.velocity_ = Vec2(velocity);  // z is always 0
      });
}

}  // namespace engine
