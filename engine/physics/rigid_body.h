#pragma once
// A body that physics moves: it carries the colliders on its object and on its children (down to
// the next RigidBody). Dynamic bodies fall and collide; a kinematic one follows its object's
// transform and pushes dynamic bodies without being pushed. The body moves in the x/y plane and
// keeps its object's z; its rotation is about z (any tilt of the object is kept as it is).
//
// Switching the object off takes the body out of the simulation; switching it on again brings
// it back where its object is, with the velocity it had.

#include <cstdint>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/interned.h"
#include "engine/core/math.h"
#include "engine/physics/quiet_clock.h"

class b2Body;

namespace engine {

class PhysicsWorld;

// A body's settings that Box2D does not keep as given: the same for the bodies of every clone of
// a template, which share one record.
struct BodySettings {
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  float maxSpeed = 0.0f;

  // Bit for bit.
  bool operator==(const BodySettings& other) const;
  size_t Hash() const;
};

class RigidBody final : public Component {
 public:
  // Each setter changes this body alone (bodies that shared its settings keep theirs).
  // Total mass of the body, spread over its colliders by their areas.
  float mass() const { return settings_->mass; }
  void SetMass(float mass);
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  // Linear damping: the velocity loses this fraction per second, roughly.
  float drag() const { return settings_->drag; }
  void SetDrag(float drag);
  float angularDrag() const { return settings_->angularDrag; }
  void SetAngularDrag(float drag);
  bool fixedRotation() const { return fixedRotation_; }
  void SetFixedRotation(bool fixed);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // A speed the body never exceeds after a step (0: no limit). Pieces use it so that no step
  // carries them further than half their size, which keeps them inside walls without the cost
  // of continuous collision.
  float maxSpeed() const { return settings_->maxSpeed; }
  void SetMaxSpeed(float speed);

  // Velocity in the x/y plane (z is always 0 and ignored when set).
  Vec3 velocity() const;
  void SetVelocity(const Vec3& velocity);
  // Radians per second about z.
  float angularVelocity() const;
  void SetAngularVelocity(float radiansPerSecond);

  // Moves the object and its body at once, without sweeping through what lies between.
  void Teleport(const Vec3& position, const Quat& rotation);

  bool isInSimulation() const { return body_ != nullptr; }
  bool IsSleeping() const;
  void WakeUp();
  // How long the body has been quiet, as the world's quiet-pile sleeper counts it (a read, for a
  // copy of the simulation's state).
  const physics_detail::QuietClock& quietClock() const { return quiet_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class PointJoint;

  void SaveMotion();
  PhysicsWorld& world() const;
  b2Body& Change();

  // Ordered to pack: the flags fill the bytes after Component's.
  bool isKinematic_ = false;
  bool fixedRotation_ = false;
  bool useGravity_ = true;
  bool pending_ = false;       // queued to enter at the next build (kept by PhysicsWorld)
  bool asleep_ = false;        // asleep as last told to its object's components (PhysicsWorld)
  bool tilted_ = false;        // its object leans out of the x/y plane: PhysicsWorld keeps the tilt
  uint8_t depth_ = 0;          // RigidBody ancestors (up to 255): nested bodies are written after their parents
  Interned<BodySettings> settings_;

  // Kept while outside the simulation and given back on return.
  Vec2 velocity_{0.0f};  // in the plane
  float angularVelocity_ = 0.0f;

  // Simulation state, kept by PhysicsWorld (z_ here, so that it fills the word before body_).
  float z_ = 0.0f;
  b2Body* body_ = nullptr;
  Vec2 scale_{1.0f};                   // lossy scale in the plane its colliders were built for (shapes ignore z's)
  float pulledAngle_ = 0.0f;  // angle last written to the transform
  uint32_t syncedVersion_ = 0;
  int listIndex_ = -1;
  physics_detail::QuietClock quiet_;  // how long it has been still, to put a quiet pile to sleep

  ENGINE_REFLECT_FRIEND(RigidBody);
};

}  // namespace engine
