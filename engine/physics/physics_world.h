#pragma once
// The physics of one scene: a Box2D world in the x/y plane behind the game's 3D API.
//
// Created on first use with scene.System<PhysicsWorld>() (every RigidBody, collider and joint
// does so when it is enabled). Each frame, in the physics phase, it runs fixed steps of 1/60 s of
// scaled time (so the time scale speeds physics up or slows it down), at most
// maxStepsPerFrame() of them; after each step it writes the poses of awake bodies back to their
// objects, tells the components of a body's object when it falls asleep or wakes (OnBodySleep),
// and reports trigger entries.
//
// Components enter the simulation lazily: what was enabled since the last step is built right
// before the next one (or before a ray cast), so the order in which a prefab lists its
// components does not matter and an object switched off and on within a frame costs nothing.
// Objects moved by game code are noticed through Transform::version(): a dynamic body jumps to
// where its object was put; a kinematic body or a static collider whose object moves is driven
// there by velocity over the next step, so that it pushes what it meets (a jump of more than a
// unit is taken as a teleport).

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/quiet_clock.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/shape_frame.h"

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

class Collider;
class RigidBody;
class PointJoint;
class TriggerListener;
class JointListener;
namespace physics_detail {
class QuietSleep;
class PileFreeze;
}

class PhysicsWorld final : public SceneSystem {
 public:
  static constexpr float kFixedDeltaTime = 1.0f / 60.0f;
  // Solver iterations per step. Measured on piles of pieces: 6/2 costs 10 to 25% less than
  // Box2D's recommended 8/3, peak overlap rises from 5% to 10% of a piece's radius, nothing
  // tunnels.
  static constexpr int kVelocityIterations = 6;
  static constexpr int kPositionIterations = 2;
  // For benchmarks that weigh other counts; at least 1 each.
  int velocityIterations() const { return velocityIterations_; }
  int positionIterations() const { return positionIterations_; }
  void SetSolverIterations(int velocity, int position);

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Scene& scene() const { return *scene_; }

  Vec3 gravity() const;
  void SetGravity(const Vec3& gravity);  // z is ignored

  // Steps per frame are capped so a long frame cannot snowball; the excess time is dropped.
  int maxStepsPerFrame() const { return maxStepsPerFrame_; }
  void SetMaxStepsPerFrame(int steps);
  uint64_t stepCount() const { return stepCount_; }

  // Once a step ends with every body asleep, the steps that follow are not handed to Box2D until
  // something changes the world (a body, collider or joint made or removed, a body moved, pushed,
  // woken or changed, the layers refiltered): such a step would walk every body and contact and
  // move nothing. What follows a step (sleep notices, quiet clocks, trigger entries, the step
  // count) goes on as after a real one. On by default; off hands every step to Box2D (for tests
  // that compare the two).
  bool skipsRestingSteps() const { return skipsRestingSteps_; }
  void SetSkipsRestingSteps(bool on);
  // Steps not handed to Box2D so far, and whether the last step was one of them (Box2D's profile
  // then still shows the step before).
  uint64_t skippedSteps() const { return skippedSteps_; }
  bool lastStepSkipped() const { return lastStepSkipped_; }

  // Before each step it hands to Box2D, a world too big for the core's own cache but not for the
  // shared one is read through once (bodies, fixtures, shapes, contacts), which costs less than
  // the step's own waits on memory (see read_ahead.h); on by default. Off steps Box2D on whatever
  // the cache holds, for benchmarks that measure what the walk buys. Either way the simulation is
  // the same.
  bool readsAhead() const { return readsAhead_; }
  void SetReadsAhead(bool on) { readsAhead_ = on; }
  // Steps before which the world was read through so far.
  uint64_t readAheadSteps() const { return readAheadSteps_; }

  // Piles whose pieces have all been still (under 0.05 units/s; 0.2 in a pile of thousands) for
  // half a second are put to sleep after the step (see quiet_sleep.h and QuietLimits); on by
  // default. Off leaves sleeping to Box2D alone, for benchmarks that measure what it buys.
  bool sleepsQuietPiles() const { return sleepsQuietPiles_; }
  void SetSleepsQuietPiles(bool on) { sleepsQuietPiles_ = on; }
  const QuietLimits& quietLimits() const;
  void SetQuietLimits(const QuietLimits& limits);

  // In a world of thousands of bodies, pieces inside a pile that is still being poured on turn
  // static once they and all they touch are quiet, and thaw as soon as something moves them or
  // what held them goes (see pile_freeze.h and FreezeLimits); on by default. A frozen body reads
  // as asleep, and any call that changes it thaws it first. Off thaws every frozen body.
  bool freezesPileInsides() const { return freezesPileInsides_; }
  void SetFreezesPileInsides(bool on);
  const FreezeLimits& freezeLimits() const;
  void SetFreezeLimits(const FreezeLimits& limits);
  // What is frozen now and how much froze and thawed so far; for tests and benchmarks.
  const physics_detail::PileFreeze& pileFreeze() const { return *freeze_; }

  // Room for `bodies` more bodies in the simulation at once, taken ahead (a pool of pieces that
  // will all be in play), so that their arrival does not grow the world's lists.
  void ReserveBodies(size_t bodies);
  // Room for `bodies` more bodies under another body's object (a rope's links), taken ahead.
  void ReserveNestedBodies(size_t bodies);

  // Layer collision matrix (all layers collide by default). Takes effect at once.
  void SetLayerCollision(int a, int b, bool collide);
  bool GetLayerCollision(int a, int b) const { return layers_.Get(a, b); }
  // The whole matrix at once: every layer collides with every layer but for these pairs.
  void SetIgnoredLayerPairs(const std::vector<std::pair<int, int>>& ignored);

  // The nearest collider on a layer of `layerMask` that the ray meets within maxDistance.
  // A ray along z (the orthographic camera's) is a point query at the origin's x/y: a collider
  // there counts when the z of its centre lies ahead of the origin within maxDistance. Any other
  // ray is cast along its x/y projection with z ignored; the distance is along the 3D ray.
  // Edges have no area, so only rays in the plane meet them. The ray sees what was enabled since
  // the last step and pieces put somewhere by hand; a moved static or kinematic collider is seen
  // at its new place from the next step on.
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    uint32_t layerMask = kAllLayers, TriggerQuery triggers = TriggerQuery::Hit);

  // Bodies in the Box2D world (statics included); for tests and tools.
  int bodyCount() const;
  // The Box2D world itself, for benchmarks that build the same scene on plain Box2D to compare;
  // game code never reaches it. Only to read: a change made through it is not seen by a world
  // at rest, which does not hand its steps to Box2D.
  b2World& box2dWorld() const { return *world_; }

  void OnPhysics() override;

 private:
  friend class Collider;
  friend class RigidBody;
  friend class PointJoint;
  friend class TriggerListener;
  friend class JointListener;

  // Called by the components.
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);
  void PushBody(RigidBody& body);  // its object was moved: carry the body along
  void NoteAwake(RigidBody& body);  // woken between steps: its components are told at once
  void ApplyMass(RigidBody& body);
  static void SetMassOf(RigidBody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void RebuildCollider(Collider& collider);
  void AddJoint(PointJoint& joint);
  void RemoveJoint(PointJoint& joint);
  void QueueCollider(Collider& collider);
  void QueueJoint(PointJoint& joint);
  template <class T>
  static bool IsQueued(const T* component);

  // Before each step and each query: build what is pending, carry moved objects along.
  void BuildPending();
  void CreateBody(RigidBody& body);
  void DestroyBody(RigidBody& body);
  void AdoptColliders(RigidBody& body, GameObject& object);
  RigidBody* NearestBody(const GameObject& object) const;
  void AttachCollider(Collider& collider);
  void DetachCollider(Collider& collider);
  bool BuildFixtures(Collider& collider);
  void DestroyFixtures(Collider& collider);
  void DestroyOwnBody(Collider& collider);
  void ReplaceFixtures(Collider& collider);
  bool CreateJoint(PointJoint& joint);  // false: waiting for a body
  void PushMovedObjects(bool drive);
  void PushOrDriveBody(RigidBody& body, bool drive);
  void RefreshScale(RigidBody& body);
  bool Drive(b2Body& body, Vec2 position, float angle, Vec2 velocity, float angularVelocity);
  void StopDriven();
  void ForgetDriven(const b2Body& body);
  void FollowObject(Collider& collider);
  void MakeMovable(Collider& collider);
  void WakeAround(b2Body& body);

  // The quiet clock of one of our bodies (null for the course's own and the ground).
  static physics_detail::QuietClock* ClockOf(b2Body& body);
  // Frozen bodies: thawed before a change (Box2D leaves a static body where it is), and thawed
  // after the next step where shapes that Box2D does not pair with them move, come or go.
  void Thaw(RigidBody& body);
  void ThawAround(const b2Body& body, float reach = 0.0f);
  void ThawAhead(const b2Body& body);
  void ThawAroundShapes(const Collider& collider);
  void ThawAll();

  // Every call of ours that changes the Box2D world says so: the next step is handed to Box2D.
  void Changed() { changed_ = true; }
  bool Rests(int awakeBodies, bool slept) const;

  // The step and what follows it.
  void StepOnce();
  // The number of awake bodies; with `clocks` each one's quiet clock advances (quietReady: one
  // is quiet long enough to sleep).
  int PullAwakeBodies(bool clocks, bool& quietReady);
  // Fetches what the walks over bodies_ read, ahead of entry i (withBody: the Box2D body too).
  void FetchAhead(size_t i, bool withBody) const;
  bool PullBody(RigidBody& body, bool clocks, bool& quietReady);  // false: asleep
  // Tells the components of the body's object that it fell asleep or woke (OnBodySleep).
  void TellSleep(RigidBody& body, bool asleep);

  // The object's rotation with its z part taken out, kept here for the few bodies that lean
  // (none of the pieces): identity for the others.
  void SetTilt(RigidBody& body, const Quat& tilt);
  void ForgetTilt(RigidBody& body);

  uint16_t CategoryOf(int layer);
  void RefilterAll();
  void AddMovable(Collider& collider);
  void RemoveMovable(Collider& collider);

  Scene* scene_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<TriggerListener> triggers_;
  std::unique_ptr<JointListener> jointListener_;
  b2Body* ground_ = nullptr;  // the world end of joints that connect to no body
  LayerMatrix layers_;
  double accumulator_ = 0.0;
  int maxStepsPerFrame_ = 8;
  uint64_t stepCount_ = 0;
  uint64_t skippedSteps_ = 0;
  bool skipsRestingSteps_ = true;
  bool lastStepSkipped_ = false;
  bool resting_ = false;  // the last step Box2D ran ended with no body awake
  bool changed_ = true;   // the world changed since that step began
  bool untold_ = false;   // bodies put to sleep after the last step wait to be told
  uint32_t reportedLayers_ = 0;  // layers already reported as over the category limit
  std::unique_ptr<physics_detail::QuietSleep> quietSleep_;
  std::unique_ptr<physics_detail::PileFreeze> freeze_;
  bool sleepsQuietPiles_ = true;
  bool freezesPileInsides_ = true;
  bool readsAhead_ = true;
  uint64_t readAheadSteps_ = 0;
  int velocityIterations_ = kVelocityIterations;
  int positionIterations_ = kPositionIterations;

  std::vector<Ref<RigidBody>> pendingBodies_;
  std::vector<Ref<Collider>> pendingColliders_;
  std::vector<Ref<PointJoint>> pendingJoints_;  // also joints waiting for their bodies
  std::vector<RigidBody*> bodies_;              // in the simulation; swap-removed
  std::vector<RigidBody*> nestedBodies_;        // bodies under another body's object, parents first
  // Static colliders and colliders on a child of their body, with the frame their shapes were
  // built in: moving the object changes the shapes only when that frame changes.
  struct Movable {
    Collider* collider;
    ShapeFrame frame;
  };
  std::vector<Movable> movables_;
  struct DrivenBody {
    b2Body* body;
    Vec2 velocity;  // given back after the step
    float angularVelocity;
  };
  std::vector<DrivenBody> driven_;  // only between the push before a step and the step's end
  std::unordered_map<const RigidBody*, Quat> tilts_;  // of the bodies that are tilted_
};

}  // namespace engine
