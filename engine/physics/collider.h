#pragma once
// The base of every collider: a shape in the x/y plane on its object, solid or a trigger.
//
// A collider belongs to the nearest enabled RigidBody on its object or above it; without one it
// is static and follows its object when game code moves it. A trigger reports every collider
// that enters it, once per entry, to the components of its object (OnTriggerEnter), after the
// physics step; as in Box2D, only colliders on dynamic bodies enter triggers (a static or
// kinematic collider passing through a trigger is not reported). The object's layer decides what
// it collides with (PhysicsWorld's layer matrix); the layer is read when the collider enters the
// simulation.
//
// Shapes use the object's scale and rotation; `center` offsets the shape in the object's local
// space. Changing any parameter while in the simulation rebuilds the shape, which counts as a
// fresh entry for triggers it overlaps.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/interned.h"
#include "engine/core/math.h"
#include "engine/physics/shape_frame.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class PhysicsWorld;
class RigidBody;
template <class T>
class TypeBuilder;

// What a collider's shape is made of besides its outline: the same for the colliders of every
// clone of a template, which share one record.
struct ColliderSettings {
  Vec3 center{0.0f};
  float friction = 0.6f;
  float bounciness = 0.0f;

  // Bit for bit.
  bool operator==(const ColliderSettings& other) const;
  size_t Hash() const;
};

class Collider : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // Each setter changes this collider alone (colliders that shared its settings keep theirs).
  const Vec3& center() const { return settings_->center; }
  void SetCenter(const Vec3& center);
  float friction() const { return settings_->friction; }
  void SetFriction(float friction);
  float bounciness() const { return settings_->bounciness; }
  void SetBounciness(float bounciness);

  // The body this collider moves with, nullptr while static or outside the simulation.
  RigidBody* attachedRigidBody() const { return rigidBody_; }
  // True while its shape is in the Box2D world.
  bool isInSimulation() const { return fixture_ != nullptr; }
  // The world point of `center`.
  Vec3 worldCenter() const;

 protected:
  Collider() = default;
  void OnEnable() override;
  void OnDisable() override;
  // Derived setters call it after changing the shape.
  void ShapeChanged();

  // Adds this collider's fixtures to `body`: `def` carries everything but the shape, `frame` maps
  // local points into the body's frame. Returns false (after logging why) for an unusable shape.
  virtual bool CreateFixtures(b2Body& body, const b2FixtureDef& def, const ShapeFrame& frame) = 0;
  // Edges have no inside, so they cannot be triggers.
  virtual bool CanBeTrigger() const { return true; }

 private:
  friend class PhysicsWorld;
  friend class TriggerListener;

  // Ordered to pack: the flags fill the bytes after Component's, and four bytes end the fields,
  // so that a derived collider's first float fills the word they start (a SphereCollider is 88
  // bytes, not 96).
  bool isTrigger_ = false;
  bool ownsBody_ = false;  // static: the body is its own (kept by PhysicsWorld, as below)
  bool wanted_ = false;    // enabled and active: should be in the simulation
  bool pending_ = false;   // queued to enter at the next build
  uint8_t layer_ = 0;      // the object's layer when it entered

  // Simulation state, kept by PhysicsWorld. (A movable collider's shape frame is kept there too:
  // nothing else needs it.)
  uint32_t builtVersion_ = 0;          // transform version the shape was placed at
  uint32_t simulationGeneration_ = 0;  // grows each time it enters the simulation
  Interned<ColliderSettings> settings_;
  b2Body* body_ = nullptr;        // the body its fixtures are on
  b2Fixture* fixture_ = nullptr;  // its first fixture; null outside the simulation
  RigidBody* rigidBody_ = nullptr;
  int movableIndex_ = -1;

  template <class T>
  friend void DescribeColliderFields(TypeBuilder<T>& type);
};

}  // namespace engine
