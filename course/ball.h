#pragma once
// The component on every falling piece. A piece is a normal tumbix piece or a ruby; it keeps the
// checkpoint bits of the gimmicks it has passed, multiplies the first time it passes a
// multiplying gimmick (copies from the pool, one per frame, just below it), limits its velocity
// every frame and shows its trail again once a copy's one-second delay has run out. While its
// body sleeps it has nothing to limit, and once no delay runs it is not updated at all.
// Pieces are only ever created and taken back by the pool.

#include <array>
#include <cstdint>
#include <memory>

#include "base/check_point_enum.h"
#include "engine/core/component.h"
#include "engine/core/interned.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/task/task.h"

class BallPool;

class Ball : public engine::Component {
  // The flags and the small run-time state first, so that they fill the word after Component's
  // fields and the next one: thousands of pieces.
  bool isRuby_ : 1 = false;
  bool bodyAsleep_ : 1 = false;  // as the physics last told it
  // Where the renderer, body and trail were found last in the object's component list: a
  // clone's components keep their places, so a piece finds its own in one look.
  mutable uint8_t bodyAt_ : 4 = 0;
  mutable uint8_t meshAt_ : 4 = 0;
  mutable uint8_t trailAt_ : 4 = 0;

 public:
  bool isJustStarted = false;  // a copy's trail delay is running
  CheckPointEnum checkPointFlag = CheckPointEnum::None;
  float trailStartTime = 0.0f;  // seconds of the delay left

 private:
  uint32_t poolIndex_ = 0;  // its place in the list of the pool that cloned it

 public:
  // Speed limits in units per second: sideways either way, rising, falling.
  static constexpr float kMaxSideSpeed = 4.0f;
  static constexpr float kMaxRiseSpeed = 4.0f;
  static constexpr float kMaxFallSpeed = 20.0f;
  // Game-time seconds a copy's trail stays hidden.
  static constexpr float kTrailDelay = 1.0f;

  // The renderer, body and trail of the piece's own object (nullptr when it has none alive).
  engine::MeshRenderer* meshRenderer() const;
  engine::RigidBody* ballRigidbody() const;
  engine::TrailRenderer* trailRenderer() const;
  // The looks of a normal piece and of a ruby ("ballMaterial", "rubyMaterial" in the template).
  const std::shared_ptr<engine::Material>& ballMaterial() const;
  const std::shared_ptr<engine::Material>& rubyMaterial() const;
  void SetMaterials(std::shared_ptr<engine::Material> ball, std::shared_ptr<engine::Material> ruby);
  // Subtracted from the piece's position to place a copy; the first puts it one unit below.
  // The same for every piece, so it is kept once rather than in each of thousands.
  static const std::array<engine::Vec3, 5> dropVectors;

  bool IsRuby() const { return isRuby_; }
  // The flag alone; SetRuby changes the material with it.
  void SetIsRuby(bool isRuby) { isRuby_ = isRuby; }
  void SetRuby(bool isRuby);

  void AddFlag(CheckPointEnum flag) { checkPointFlag = checkPointFlag | flag; }
  void ResetFlag() { checkPointFlag = CheckPointEnum::None; }

  // A gimmick with `flag` was passed: unless the piece already carries one of its bits, the bits
  // are added and `rate` copies follow, the first at once, then one per frame.
  void NotificationThroughPoint(CheckPointEnum flag, int rate);

  // Hides the trail for kTrailDelay seconds of game time.
  void StartTrailDelay();

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnBodySleep(bool asleep) override;

 private:
  friend class BallPool;

  engine::Task<void> IncreaseBalls(int rate);
  void LimitVelocity(engine::RigidBody* body);
  // Asks for the memory that Update reads of the piece kPiecesFetchedAhead places further on in
  // the pool's list (the frame updates the pieces in that order), `body` being this one's.
  void FetchAhead(const engine::RigidBody* body) const;
  static constexpr size_t kPiecesFetchedAhead = 8;

  // What is the same for every piece of a template and its pool, held once for them all: the two
  // looks, and the pool that cloned the piece, told when it goes inactive (a plain pointer, as
  // the pool clears it in every piece of its list when it is destroyed: its pieces may outlive
  // it).
  // The renderer's records of the two looks are held here too, so that a piece turning into a
  // ruby or back in play finds its look's record (and allocates nothing) even when no other
  // piece shows that look.
  struct Shared {
    std::shared_ptr<engine::Material> ball;
    std::shared_ptr<engine::Material> ruby;
    BallPool* pool = nullptr;
    engine::Interned<engine::MeshLooks> looks[2];  // the normal piece's and the ruby's

    bool operator==(const Shared& other) const {
      return ball == other.ball && ruby == other.ruby && pool == other.pool && &*looks[0] == &*other.looks[0] &&
             &*looks[1] == &*other.looks[1];
    }
    size_t Hash() const;
  };
  void SetPool(BallPool* pool);

  engine::Interned<Shared> shared_;
};
