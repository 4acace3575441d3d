#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/prefetch.h"
#include "engine/core/transform.h"
#include "engine/physics/box2d_bridge.h"
#include "engine/physics/collider.h"
#include "engine/physics/component_cast.h"
#include "engine/physics/joint_listener.h"
#include "engine/physics/pile_freeze.h"
#include "engine/physics/point_joint.h"
#include "engine/physics/quiet_sleep.h"
#include "engine/physics/read_ahead.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/trigger_listener.h"

namespace engine {

using physics_detail::As;
using physics_detail::Residual;
using physics_detail::RotationZ;
using physics_detail::ToB2;
using physics_detail::UserData;
using physics_detail::ZAngle;

namespace {

// The first RigidBody on `object` (live or not), as GameObject::GetComponent finds it.
RigidBody* FirstBody(const GameObject& object) {
  for (Component* component : object.components()) {
    if (RigidBody* rb = As<RigidBody>(component)) return rb;
  }
  return nullptr;
}

Vec2 PlanePosition(const Transform& t) {
  Vec3 p = t.position();
  return {p.x, p.y};
}

// The walks over the bodies before and after a step find each RigidBody, then its Box2D body and
// its object's transform, all over the heap: each waits on memory twice. So every walk fetches
// the RigidBody two spans ahead of its turn, and what it points to one span ahead (the
// RigidBody is at hand by then).
constexpr size_t kFetchedAhead = 8;

// Wakes the dynamic bodies whose shapes overlap a box.
class WakeQuery final : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* fixture) override {
    b2Body* body = fixture->GetBody();
    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
    return true;
  }
};

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(&scene),
      world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      triggers_(std::make_unique<TriggerListener>()),
      jointListener_(std::make_unique<JointListener>(*this)),
      quietSleep_(std::make_unique<physics_detail::QuietSleep>()),
      freeze_(std::make_unique<physics_detail::PileFreeze>()) {
  world_->SetAllowSleeping(true);
  // Measured: continuous collision costs 1.2x at 3,000 pieces and 8x at 10,000. Pieces cap their
  // speed instead (RigidBody::maxSpeed), and course walls are at least as thick as a piece.
  world_->SetContinuousPhysics(false);
  world_->SetContactListener(triggers_.get());
  triggers_->TellEnds(freeze_.get(), ClockOf);
  freeze_->SetMassOf([](b2Body& body) {
    if (auto* rb = UserData<RigidBody>(body)) SetMassOf(*rb);
  });
  world_->SetDestructionListener(jointListener_.get());
  b2BodyDef ground;
  ground_ = world_->CreateBody(&ground);
  pendingBodies_.reserve(256);
  pendingColliders_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
  // The scene destroys its objects before its systems, so normally every component has left by
  // now. Should one remain, it must not reach into the world that goes: cut its links.
  for (b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext()) {
    if (auto* rb = UserData<RigidBody>(*body)) rb->body_ = nullptr;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      if (Collider* c = UserData<Collider>(*f)) {
        c->body_ = nullptr;
        c->fixture_ = nullptr;
      }
    }
  }
  for (b2Joint* joint = world_->GetJointList(); joint != nullptr; joint = joint->GetNext()) {
    if (auto* owner = reinterpret_cast<PointJoint*>(joint->GetUserData().pointer)) owner->joint_ = nullptr;
  }
  for (const Ref<PointJoint>& j : pendingJoints_) {
    if (j != nullptr) j->world_ = nullptr;
  }
  world_->SetContactListener(nullptr);
  world_->SetDestructionListener(nullptr);
}

Vec3 PhysicsWorld::gravity() const {
  b2Vec2 g = world_->GetGravity();
  return {g.x, g.y, 0.0f};
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  world_->SetGravity(ToB2(gravity));
  Changed();
  ThawAll();
  // Box2D leaves sleeping bodies asleep; under a new gravity they should move.
  for (std::vector<RigidBody*>* list : {&bodies_, &nestedBodies_}) {
    for (RigidBody* body : *list) {
      body->body_->SetAwake(true);
      NoteAwake(*body);
    }
  }
}

void PhysicsWorld::ReserveNestedBodies(size_t bodies) { nestedBodies_.reserve(nestedBodies_.size() + bodies); }

void PhysicsWorld::ReserveBodies(size_t bodies) {
  bodies_.reserve(bodies_.size() + bodies);
  quietSleep_->Reserve(static_cast<size_t>(world_->GetBodyCount()) + bodies);
  freeze_->Reserve(bodies_.capacity());
}

void PhysicsWorld::SetMaxStepsPerFrame(int steps) { maxStepsPerFrame_ = std::max(1, steps); }

void PhysicsWorld::SetSolverIterations(int velocity, int position) {
  velocityIterations_ = std::max(1, velocity);
  positionIterations_ = std::max(1, position);
}

const QuietLimits& PhysicsWorld::quietLimits() const { return quietSleep_->limits(); }
void PhysicsWorld::SetQuietLimits(const QuietLimits& limits) { quietSleep_->SetLimits(limits); }

void PhysicsWorld::SetFreezesPileInsides(bool on) {
  freezesPileInsides_ = on;
  if (!on) ThawAll();
}
const FreezeLimits& PhysicsWorld::freezeLimits() const { return freeze_->limits(); }
void PhysicsWorld::SetFreezeLimits(const FreezeLimits& limits) { freeze_->SetLimits(limits); }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  layers_.Set(a, b, collide);
  RefilterAll();
}

void PhysicsWorld::SetIgnoredLayerPairs(const std::vector<std::pair<int, int>>& ignored) {
  LayerMatrix matrix = layers_;
  matrix.CollideAll();
  for (const auto& [a, b] : ignored) matrix.Set(a, b, false);  // throws before anything changed
  layers_ = matrix;
  RefilterAll();
}

int PhysicsWorld::bodyCount() const { return world_->GetBodyCount() - 1; }  // without the ground

// ---- the frame -------------------------------------------------------------------------------

void PhysicsWorld::OnPhysics() {
  constexpr double kStep = kFixedDeltaTime;
  constexpr double kRounding = 1e-7;  // a frame of exactly 1/60 s runs one step despite rounding
  accumulator_ += scene_->time().deltaTime;
  int steps = 0;
  while (accumulator_ + kRounding >= kStep && steps < maxStepsPerFrame_) {
    StepOnce();
    accumulator_ -= kStep;
    ++steps;
  }
  // Over the cap the rest of the frame is dropped: the game slows down rather than snowballing.
  if (accumulator_ + kRounding >= kStep || accumulator_ < 0.0) accumulator_ = 0.0;
}

void PhysicsWorld::StepOnce() {
  // Moved objects first: what is built next (joints, colliders on a body) is placed against
  // bodies that are where their objects are.
  PushMovedObjects(true);
  BuildPending();
  // With every body asleep and nothing changed, Box2D's step touches nothing: no contact is
  // updated (only those with an awake body are), none was flagged for filtering or is new since
  // the last step found them, no island is solved and no force is held by a sleeping body.
  const bool skip = skipsRestingSteps_ && resting_ && !changed_;
  changed_ = false;
  lastStepSkipped_ = skip;
  if (skip) {
    ++skippedSteps_;
  } else {
    if (readsAhead_ && physics_detail::ReadAhead(*world_)) ++readAheadSteps_;
    world_->Step(kFixedDeltaTime, velocityIterations_, positionIterations_);
  }
  ++stepCount_;
  StopDriven();
  // After a skipped step the walks below find nothing to do, unless the pieces put to sleep
  // after the last real step are still to be told, or what they were told woke something.
  // After a real one the pull also advances the quiet clocks, while each body is at hand.
  const bool clocksInPull = sleepsQuietPiles_ && !skip;
  bool quietReady = false;
  const int awake = !skip || untold_ ? PullAwakeBodies(clocksInPull, quietReady) : 0;
  bool slept = false;
  if (clocksInPull) {
    slept = quietReady && quietSleep_->SleepQuietIslands(*world_, ClockOf);
  } else if (sleepsQuietPiles_ && changed_) {
    slept = quietSleep_->AfterStep(*world_, kFixedDeltaTime, ClockOf);
  }
  // Thawed bodies are awake: the next step is a real one.
  if (!skip && freezesPileInsides_ && freeze_->AfterStep(*world_, ClockOf, static_cast<int>(bodies_.size()))) Changed();
  if (!skip || untold_ || changed_) {
    untold_ = slept;
    resting_ = skipsRestingSteps_ && Rests(awake, slept);
  }
  triggers_->Dispatch();
}

void PhysicsWorld::SetSkipsRestingSteps(bool on) {
  skipsRestingSteps_ = on;
  Changed();  // the next step is a real one, and tells whether the world rests
}

// Whether no body is awake after the step, from the pull's count of our awake bodies: the other
// bodies in the world are the ground and the colliders' own (static, or kinematic once moved),
// all in movables_. Islands put to sleep after the pull need a look at every body.
bool PhysicsWorld::Rests(int awakeBodies, bool slept) const {
  if (slept) {
    for (const b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext()) {
      if (body->IsAwake()) return false;
    }
    return true;
  }
  if (awakeBodies > 0) return false;
  for (const Movable& m : movables_) {
    if (m.collider->ownsBody_ && m.collider->body_->IsAwake()) return false;
  }
  return true;
}

// ---- entering and leaving ----------------------------------------------------------------------

// Whether a queue entry is still to be built. RemoveBody and RemoveCollider drop the stale entries
// at the end of their queues at once, so that a pool that clones thousands of pieces and
// switches them off straight away leaves no queue of that size behind.
template <class T>
bool PhysicsWorld::IsQueued(const T* component) {
  return component != nullptr && component->pending_;
}

void PhysicsWorld::AddBody(RigidBody& body) {
  if (body.pending_ || body.body_ != nullptr) return;
  body.pending_ = true;
  pendingBodies_.emplace_back(&body);
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
  body.pending_ = false;  // its queue entry is skipped, or dropped here when it is the last
  while (!pendingBodies_.empty() && !IsQueued(pendingBodies_.back().Get())) pendingBodies_.pop_back();
  if (body.body_ != nullptr) DestroyBody(body);
}

void PhysicsWorld::AddCollider(Collider& collider) {
  collider.wanted_ = true;
  QueueCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  collider.wanted_ = false;
  collider.pending_ = false;
  while (!pendingColliders_.empty() && !IsQueued(pendingColliders_.back().Get())) pendingColliders_.pop_back();
  DetachCollider(collider);
}

void PhysicsWorld::RebuildCollider(Collider& collider) {
  if (!collider.wanted_) return;
  DetachCollider(collider);
  QueueCollider(collider);
}

void PhysicsWorld::AddJoint(PointJoint& joint) {
  joint.wanted_ = true;
  QueueJoint(joint);
}

void PhysicsWorld::RemoveJoint(PointJoint& joint) {
  joint.wanted_ = false;
  joint.pending_ = false;
  if (joint.joint_ != nullptr) {
    world_->DestroyJoint(joint.joint_);  // no goodbye for joints destroyed on purpose
    joint.joint_ = nullptr;
    Changed();
  }
}

void PhysicsWorld::QueueCollider(Collider& collider) {
  if (collider.pending_) return;
  collider.pending_ = true;
  pendingColliders_.emplace_back(&collider);
}

void PhysicsWorld::QueueJoint(PointJoint& joint) {
  if (joint.pending_) return;
  joint.pending_ = true;
  pendingJoints_.emplace_back(&joint);
}

void PhysicsWorld::BuildPending() {
  if (pendingBodies_.empty() && pendingColliders_.empty() && pendingJoints_.empty()) return;
  // Bodies first, so that colliders and joints find them. Entries whose component was switched
  // off again (or destroyed) since it was queued are skipped.
  for (size_t i = 0; i < pendingBodies_.size(); ++i) {
    RigidBody* body = pendingBodies_[i].Get();
    if (body == nullptr || !body->pending_) continue;
    body->pending_ = false;
    CreateBody(*body);
  }
  pendingBodies_.clear();
  for (size_t i = 0; i < pendingColliders_.size(); ++i) {
    Collider* collider = pendingColliders_[i].Get();
    if (collider == nullptr || !collider->pending_) continue;
    collider->pending_ = false;
    AttachCollider(*collider);
  }
  pendingColliders_.clear();
  // Joints whose bodies are not in the simulation yet stay queued.
  size_t kept = 0;
  for (size_t i = 0; i < pendingJoints_.size(); ++i) {
    PointJoint* joint = pendingJoints_[i].Get();
    if (joint == nullptr || !joint->pending_) continue;
    if (CreateJoint(*joint)) {
      joint->pending_ = false;
    } else {
      pendingJoints_[kept++] = pendingJoints_[i];
    }
  }
  pendingJoints_.resize(kept);
}

void PhysicsWorld::CreateBody(RigidBody& rb) {
  Transform& t = rb.transform();
  Vec3 p = t.position();
  Quat q = t.rotation();
  float angle = ZAngle(q);
  b2BodyDef def;
  def.type = rb.isKinematic_ ? b2_kinematicBody : b2_dynamicBody;
  def.position = {p.x, p.y};
  def.angle = angle;
  def.linearVelocity = ToB2(rb.velocity_);
  def.angularVelocity = rb.angularVelocity_;
  def.linearDamping = rb.drag();
  def.angularDamping = rb.angularDrag();
  def.fixedRotation = rb.fixedRotation_;
  def.gravityScale = rb.useGravity_ ? 1.0f : 0.0f;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  rb.body_ = world_->CreateBody(&def);
  Changed();
  SetTilt(rb, Residual(q, angle));
  rb.z_ = p.z;
  rb.scale_ = Vec2(t.lossyScale());
  rb.pulledAngle_ = angle;
  rb.syncedVersion_ = t.version();
  rb.asleep_ = false;

  int depth = 0;
  for (const Transform* up = t.parent(); up != nullptr; up = up->parent()) {
    if (FirstBody(up->gameObject()) != nullptr) ++depth;
  }
  if (depth > std::numeric_limits<uint8_t>::max()) {
    log::Error("{}: a RigidBody under more than {} others ({}) is written as if under {}", rb.gameObject().path(),
               std::numeric_limits<uint8_t>::max(), depth, std::numeric_limits<uint8_t>::max());
    depth = std::numeric_limits<uint8_t>::max();
  }
  rb.depth_ = static_cast<uint8_t>(depth);
  if (rb.depth_ == 0) {
    rb.listIndex_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&rb);
  } else {
    auto at = std::upper_bound(nestedBodies_.begin(), nestedBodies_.end(), rb.depth_,
                               [](int depth, const RigidBody* other) { return depth < other->depth_; });
    nestedBodies_.insert(at, &rb);
  }
  AdoptColliders(rb, rb.gameObject());
  ApplyMass(rb);
}

void PhysicsWorld::DestroyBody(RigidBody& rb) {
  rb.SaveMotion();
  b2Body* body = rb.body_;
  // Its colliders lose their shapes with it; those still enabled go static or to a body further
  // up at the next build.
  for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    Collider* c = UserData<Collider>(*f);
    if (c == nullptr || c->body_ != body) continue;  // a collider of several shapes: done already
    RemoveMovable(*c);
    c->body_ = nullptr;
    c->fixture_ = nullptr;
    c->rigidBody_ = nullptr;
    if (c->wanted_) QueueCollider(*c);
  }
  const bool frozen = rb.quiet_.frozen();
  freeze_->Forget(*body, ClockOf);
  if (frozen) ThawAround(*body);  // frozen pieces resting on it
  rb.body_ = nullptr;
  ForgetTilt(rb);
  ForgetDriven(*body);
  world_->DestroyBody(body);  // its joints say goodbye and queue themselves again
  Changed();
  if (rb.asleep_) TellSleep(rb, false);  // what rested with it follows its object again
  if (rb.depth_ == 0) {
    RigidBody* last = bodies_.back();
    bodies_[static_cast<size_t>(rb.listIndex_)] = last;
    last->listIndex_ = rb.listIndex_;
    bodies_.pop_back();
  } else {
    nestedBodies_.erase(std::find(nestedBodies_.begin(), nestedBodies_.end(), &rb));
  }
  rb.listIndex_ = -1;
}

// Colliders at or below `object` that belong to `rb` now but sit on another body (static, or a
// body further up) move over. Pending ones are left to the build that follows.
void PhysicsWorld::AdoptColliders(RigidBody& rb, GameObject& object) {
  for (Component* component : object.components()) {
    Collider* c = As<Collider>(component);
    if (c != nullptr && c->wanted_ && !c->pending_ && c->body_ != nullptr && c->rigidBody_ != &rb) {
      DetachCollider(*c);
      AttachCollider(*c);
    }
  }
  for (Transform* child : object.transform().children()) {
    GameObject& g = child->gameObject();
    RigidBody* own = FirstBody(g);
    if (own != nullptr && (own->body_ != nullptr || own->pending_)) continue;  // its own body's
    AdoptColliders(rb, g);
  }
}

RigidBody* PhysicsWorld::NearestBody(const GameObject& object) const {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    for (Component* component : t->gameObject().components()) {
      RigidBody* rb = As<RigidBody>(component);
      if (rb != nullptr && rb->body_ != nullptr) return rb;
    }
  }
  return nullptr;
}

void PhysicsWorld::AttachCollider(Collider& c) {
  Changed();
  RigidBody* rb = NearestBody(c.gameObject());
  if (rb != nullptr) {
    c.body_ = rb->body_;
    c.rigidBody_ = rb;
    c.ownsBody_ = false;
  } else {
    const Transform& t = c.transform();
    Vec3 p = t.position();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = {p.x, p.y};
    def.angle = ZAngle(t.rotation());
    c.body_ = world_->CreateBody(&def);
    c.rigidBody_ = nullptr;
    c.ownsBody_ = true;
  }
  // Listed before the build, which keeps the frame it built in for it.
  if (c.ownsBody_ || &c.gameObject() != &rb->gameObject()) AddMovable(c);
  if (!BuildFixtures(c)) {
    RemoveMovable(c);
    if (c.ownsBody_) DestroyOwnBody(c);
    c.body_ = nullptr;
    c.rigidBody_ = nullptr;
    c.ownsBody_ = false;
    return;
  }
  ++c.simulationGeneration_;
  c.builtVersion_ = c.transform().version();
  if (rb != nullptr) ApplyMass(*rb);
  if (rb == nullptr || rb->isKinematic_) ThawAroundShapes(c);  // frozen pieces it lands on are pushed out of it
}

void PhysicsWorld::DetachCollider(Collider& c) {
  if (c.body_ == nullptr) return;
  RemoveMovable(c);
  RigidBody* rb = c.rigidBody_;
  if (c.ownsBody_) {
    DestroyOwnBody(c);
  } else {
    DestroyFixtures(c);
  }
  c.body_ = nullptr;
  c.fixture_ = nullptr;
  c.rigidBody_ = nullptr;
  c.ownsBody_ = false;
  // A body whose object is being switched off leaves the world later in the same walk over the
  // object's components (a piece going back to the pool): it needs no new mass. Should the body
  // stay after all, the collider that joins it again sets its mass then.
  if (rb != nullptr && rb->body_ != nullptr && rb->gameObject().activeInHierarchy()) ApplyMass(*rb);
}

void PhysicsWorld::DestroyOwnBody(Collider& c) {
  ThawAround(*c.body_);
  ForgetDriven(*c.body_);
  world_->DestroyBody(c.body_);
  Changed();
  c.body_ = nullptr;
}

void PhysicsWorld::DestroyFixtures(Collider& c) {
  Changed();
  if (c.body_->GetType() != b2_dynamicBody) ThawAroundShapes(c);  // static or frozen: Box2D tells nothing resting on it
  b2Fixture* f = c.body_->GetFixtureList();
  while (f != nullptr) {
    b2Fixture* next = f->GetNext();
    if (UserData<Collider>(*f) == &c) c.body_->DestroyFixture(f);  // wakes what rested on it
    f = next;
  }
  c.fixture_ = nullptr;
}

bool PhysicsWorld::BuildFixtures(Collider& c) {
  // The shape is placed relative to the pose of the body's object, where the body is too (moved
  // objects are carried along before anything is built).
  const Transform& owner = c.rigidBody_ != nullptr ? c.rigidBody_->transform() : c.transform();
  ShapeFrame frame = ShapeFrame::Of(c.transform(), PlanePosition(owner), ZAngle(owner.rotation()));
  c.layer_ = static_cast<uint8_t>(c.gameObject().layer());
  b2FixtureDef def;
  def.friction = c.friction();
  def.restitution = c.bounciness();
  def.density = 1.0f;  // RigidBody::mass is spread by area; ApplyMass scales it
  def.isSensor = c.isTrigger_;
  if (c.isTrigger_ && !c.CanBeTrigger()) {
    log::Warning("{}: {} cannot be a trigger (it has no inside); it stays solid", c.gameObject().path(), c.TypeName());
    def.isSensor = false;
  }
  def.filter.categoryBits = CategoryOf(c.layer_);
  def.filter.maskBits = layers_.Mask(c.layer_);
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  Changed();
  if (!c.CreateFixtures(*c.body_, def, frame)) {
    DestroyFixtures(c);  // whatever part of it was made
    return false;
  }
  b2Fixture* newest = c.body_->GetFixtureList();  // Box2D puts new fixtures first
  c.fixture_ = newest != nullptr && UserData<Collider>(*newest) == &c ? newest : nullptr;
  if (c.movableIndex_ >= 0) movables_[static_cast<size_t>(c.movableIndex_)].frame = frame;
  return c.fixture_ != nullptr;
}

bool PhysicsWorld::CreateJoint(PointJoint& joint) {
  RigidBody* own = FirstBody(joint.gameObject());
  if (own == nullptr) {
    if (!joint.reportedMissingBody_) {
      log::Error("{}: PointJoint needs a RigidBody on its object", joint.gameObject().path());
      joint.reportedMissingBody_ = true;
    }
    return true;  // nothing to wait for
  }
  if (own->body_ == nullptr) return false;
  b2Body* other = ground_;
  if (RigidBody* connected = joint.connectedBody_.Get()) {
    if (connected->body_ == nullptr) return false;
    Thaw(*connected);
    other = connected->body_;
  }
  Thaw(*own);
  if (other == own->body_) {
    log::Error("{}: PointJoint connects its body to itself", joint.gameObject().path());
    return true;
  }
  b2RevoluteJointDef def;
  def.Initialize(other, own->body_, ToB2(joint.worldAnchor()));
  def.collideConnected = joint.collideConnected_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&joint);
  joint.joint_ = world_->CreateJoint(&def);
  Changed();
  return true;
}

void JointListener::SayGoodbye(b2Joint* joint) {
  auto* owner = reinterpret_cast<PointJoint*>(joint->GetUserData().pointer);
  if (owner == nullptr) return;
  owner->joint_ = nullptr;
  if (owner->wanted_) world_.QueueJoint(*owner);
}

void PhysicsWorld::ApplyMass(RigidBody& rb) {
  if (rb.body_ == nullptr) return;
  Thaw(rb);
  if (rb.body_->GetType() != b2_dynamicBody) return;
  Changed();
  SetMassOf(rb);
}

// The body's mass is the RigidBody's, spread over its shapes by their areas.
void PhysicsWorld::SetMassOf(RigidBody& rb) {
  b2Body* body = rb.body_;
  body->ResetMassData();  // from the shapes' areas, at density 1
  b2MassData data;
  body->GetMassData(&data);
  float mass = rb.mass() > 0.0f ? rb.mass() : 1.0f;
  if (data.mass > 0.0f) {
    float scale = mass / data.mass;
    data.I *= scale;
  } else {
    data.center = {0.0f, 0.0f};  // no shape: a point mass
    data.I = 0.0f;
  }
  data.mass = mass;
  body->SetMassData(&data);
}

// ---- following the objects ---------------------------------------------------------------------

// Dynamic bodies moved by game code jump to their objects. Kinematic bodies and moving static
// colliders are driven there by velocity over the coming step, so that they push what they
// meet, and carry what rests on them, instead of sinking into it; `drive` is false for a query
// between steps, which leaves them where the last step put them.
void PhysicsWorld::PushMovedObjects(bool drive) {
  for (size_t i = 0; i < bodies_.size(); ++i) {
    FetchAhead(i, false);
    RigidBody* rb = bodies_[i];
    if (rb->transform().version() != rb->syncedVersion_) PushOrDriveBody(*rb, drive);
  }
  for (RigidBody* rb : nestedBodies_) {
    if (rb->transform().version() != rb->syncedVersion_) PushOrDriveBody(*rb, drive);
  }
  if (!drive) return;
  for (size_t i = 0; i < movables_.size(); ++i) {
    Collider* c = movables_[i].collider;
    if (c->transform().version() != c->builtVersion_) FollowObject(*c);
  }
}

void PhysicsWorld::PushOrDriveBody(RigidBody& rb, bool drive) {
  if (!rb.isKinematic_) {
    PushBody(rb);
    return;
  }
  if (!drive) return;
  Transform& t = rb.transform();
  Vec3 p = t.position();
  Quat q = t.rotation();
  float angle = ZAngle(q);
  if (!Drive(*rb.body_, {p.x, p.y}, angle, {rb.velocity_.x, rb.velocity_.y}, rb.angularVelocity_)) {
    PushBody(rb);
    return;
  }
  SetTilt(rb, Residual(q, angle));
  rb.z_ = p.z;
  rb.syncedVersion_ = t.version();
  RefreshScale(rb);
  if (rb.asleep_) TellSleep(rb, false);
}

// Sets the velocity that takes `body` to the pose within one step, and remembers what to set it
// back to afterwards. False when the pose is too far for that to be a move rather than a jump.
bool PhysicsWorld::Drive(b2Body& body, Vec2 position, float angle, Vec2 velocity, float angularVelocity) {
  constexpr float kMaxDrive = 1.0f;  // per step: 60 units/s, far beyond anything that slides
  b2Vec2 offset = ToB2(position) - body.GetPosition();
  if (offset.Length() > kMaxDrive) return false;
  float turn = std::remainder(angle - body.GetAngle(), 2.0f * b2_pi);
  body.SetLinearVelocity(ToB2(velocity) + (1.0f / kFixedDeltaTime) * offset);
  body.SetAngularVelocity(angularVelocity + turn / kFixedDeltaTime);
  body.SetAwake(true);
  Changed();
  driven_.push_back({&body, velocity, angularVelocity});
  return true;
}

void PhysicsWorld::ForgetDriven(const b2Body& body) {
  std::erase_if(driven_, [&](const DrivenBody& d) { return d.body == &body; });
}

void PhysicsWorld::StopDriven() {
  if (driven_.empty()) return;
  Changed();
  for (const DrivenBody& d : driven_) {
    ThawAhead(*d.body);
    d.body->SetLinearVelocity(ToB2(d.velocity));
    d.body->SetAngularVelocity(d.angularVelocity);
  }
  driven_.clear();
}

void PhysicsWorld::PushBody(RigidBody& rb) {
  Thaw(rb);
  Transform& t = rb.transform();
  Vec3 p = t.position();
  Quat q = t.rotation();
  float angle = ZAngle(q);
  rb.body_->SetTransform({p.x, p.y}, angle);
  rb.body_->SetAwake(true);
  Changed();
  if (rb.asleep_) TellSleep(rb, false);
  rb.quiet_.time = 0.0f;
  SetTilt(rb, Residual(q, angle));
  rb.z_ = p.z;
  rb.pulledAngle_ = angle;
  rb.syncedVersion_ = t.version();
  RefreshScale(rb);
}

// Colliders on the body's own object take a new scale of it; those on children follow through
// their own version check.
void PhysicsWorld::RefreshScale(RigidBody& rb) {
  const Vec2 scale(rb.transform().lossyScale());
  if (scale == rb.scale_) return;
  rb.scale_ = scale;
  for (b2Fixture* f = rb.body_->GetFixtureList(); f != nullptr;) {
    Collider* c = UserData<Collider>(*f);
    f = f->GetNext();
    if (c != nullptr && &c->gameObject() == &rb.gameObject() && c->fixture_ != nullptr) {
      while (f != nullptr && UserData<Collider>(*f) == c) f = f->GetNext();  // its other shapes
      ReplaceFixtures(*c);
    }
  }
  ApplyMass(rb);
}

void PhysicsWorld::FollowObject(Collider& c) {
  Changed();
  const Transform& t = c.transform();
  c.builtVersion_ = t.version();
  const ShapeFrame built = movables_[static_cast<size_t>(c.movableIndex_)].frame;  // a copy: the list may change
  if (c.ownsBody_) {
    Vec2 p = PlanePosition(t);
    float angle = ZAngle(t.rotation());
    ShapeFrame frame = ShapeFrame::Of(t, p, angle);
    b2Body& body = *c.body_;
    if (frame.NearlyEquals(built)) {
      // A static collider that starts to move becomes kinematic: only then can it be driven.
      if (body.GetType() == b2_staticBody) MakeMovable(c);
      if (Drive(body, {p.x, p.y}, angle, {0.0f, 0.0f}, 0.0f)) return;
    }
    ThawAround(body);  // what rested on it where it was
    body.SetTransform({p.x, p.y}, angle);  // a jump, or a new shape: placed at once
    if (!frame.NearlyEquals(built)) ReplaceFixtures(c);
    WakeAround(body);
    return;
  }
  // A collider on a child of its body's object: its place on the body changes only when the
  // child moves relative to the body.
  RigidBody& rb = *c.rigidBody_;
  const Transform& owner = rb.transform();
  ShapeFrame frame = ShapeFrame::Of(t, PlanePosition(owner), ZAngle(owner.rotation()));
  if (!frame.NearlyEquals(built)) {
    ReplaceFixtures(c);
    ApplyMass(rb);
    rb.body_->SetAwake(true);
    NoteAwake(rb);
  }
}

// Box2D drops a body's contacts when its type changes, so a trigger would report what it
// already holds once more; those entries are held back.
void PhysicsWorld::MakeMovable(Collider& c) {
  b2Body& body = *c.body_;
  if (c.fixture_ != nullptr && c.fixture_->IsSensor()) {
    for (b2ContactEdge* e = body.GetContactList(); e != nullptr; e = e->next) {
      if (!e->contact->IsTouching()) continue;
      b2Fixture* a = e->contact->GetFixtureA();
      b2Fixture* b = e->contact->GetFixtureB();
      Collider* other = UserData<Collider>(a->GetBody() == &body ? *b : *a);
      if (other != nullptr) triggers_->HoldBack(c, *other);
    }
  }
  body.SetType(b2_kinematicBody);
  Changed();
}

// New shapes on the same body, in place: the collider keeps its slot in the lists.
void PhysicsWorld::ReplaceFixtures(Collider& c) {
  DestroyFixtures(c);
  if (BuildFixtures(c)) {
    ++c.simulationGeneration_;
  } else {
    DetachCollider(c);
  }
}

// Box2D does not wake bodies next to a static body that is moved by hand: wake those it touched
// and those it now overlaps, so that they fall off it or get pushed.
void PhysicsWorld::WakeAround(b2Body& body) {
  Changed();
  ThawAround(body);
  for (b2ContactEdge* e = body.GetContactList(); e != nullptr; e = e->next) e->other->SetAwake(true);
  const b2Transform& xf = body.GetTransform();
  for (b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
    for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
      b2AABB box;
      f->GetShape()->ComputeAABB(&box, xf, child);
      WakeQuery wake;
      world_->QueryAABB(&wake, box);
    }
  }
}

void PhysicsWorld::FetchAhead(size_t i, bool withBody) const {
  if (const size_t far = i + 2 * kFetchedAhead; far < bodies_.size()) Prefetch(bodies_[far], sizeof(RigidBody));
  if (const size_t near = i + kFetchedAhead; near < bodies_.size()) {
    const RigidBody& rb = *bodies_[near];
    Prefetch(&rb.gameObject().transform(), sizeof(Transform));
    if (withBody) {  // what the pull reads of it: its type and flags, its pose, its velocities
      const char* body = reinterpret_cast<const char*>(rb.body_);
      const char* velocities = reinterpret_cast<const char*>(&rb.body_->GetLinearVelocity());  // the angular one follows
      Prefetch(body, static_cast<size_t>(velocities - body) + sizeof(b2Vec2) + sizeof(float));
    }
  }
}

int PhysicsWorld::PullAwakeBodies(bool clocks, bool& quietReady) {
  int awake = 0;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    FetchAhead(i, true);
    awake += PullBody(*bodies_[i], clocks, quietReady) ? 1 : 0;
  }
  for (RigidBody* rb : nestedBodies_) awake += PullBody(*rb, clocks, quietReady) ? 1 : 0;  // parents first: a parent's write moves its children
  return awake;
}

bool PhysicsWorld::PullBody(RigidBody& rb, bool clocks, bool& quietReady) {
  b2Body* body = rb.body_;
  if (!body->IsAwake()) {  // a sleeping body has not moved
    if (!rb.asleep_) TellSleep(rb, true);
    return false;
  }
  if (rb.asleep_) TellSleep(rb, false);
  if (const float maxSpeed = rb.maxSpeed(); maxSpeed > 0.0f) {
    b2Vec2 v = body->GetLinearVelocity();
    float speedSquared = v.LengthSquared();
    if (speedSquared > maxSpeed * maxSpeed) body->SetLinearVelocity((maxSpeed / std::sqrt(speedSquared)) * v);  // awake already
  }
  const b2BodyType type = body->GetType();
  if (clocks && type == b2_dynamicBody && quietSleep_->Advance(rb.quiet_, *body, kFixedDeltaTime)) quietReady = true;
  if (type == b2_kinematicBody) ThawAhead(*body);
  const b2Transform& xf = body->GetTransform();
  const b2Vec2& p = xf.p;
  float angle = body->GetAngle();
  Transform& t = rb.transform();
  if (angle != rb.pulledAngle_) {
    const Quat turn = RotationZ(xf.q);  // the step's own sine and cosine
    t.SetPositionAndRotation({p.x, p.y, rb.z_}, rb.tilted_ ? turn * tilts_.find(&rb)->second : turn);
    rb.pulledAngle_ = angle;
  } else {
    t.SetPosition({p.x, p.y, rb.z_});
  }
  rb.syncedVersion_ = t.version();
  return true;
}

void PhysicsWorld::SetTilt(RigidBody& rb, const Quat& tilt) {
  if (tilt == IdentityRotation()) {
    ForgetTilt(rb);
  } else {
    tilts_[&rb] = tilt;
    rb.tilted_ = true;
  }
}

void PhysicsWorld::ForgetTilt(RigidBody& rb) {
  if (!rb.tilted_) return;
  tilts_.erase(&rb);
  rb.tilted_ = false;
}

void PhysicsWorld::NoteAwake(RigidBody& rb) {
  if (rb.asleep_ && rb.body_ != nullptr && rb.body_->IsAwake()) TellSleep(rb, false);
}

// Told once per change, in the walk after each step (or at once when our own calls wake it), so
// that a sleeping pile costs its components nothing from frame to frame.
void PhysicsWorld::TellSleep(RigidBody& rb, bool asleep) {
  rb.asleep_ = asleep;
  const std::span<Component* const> components = rb.gameObject().components();
  for (size_t i = 0; i < components.size(); ++i) ComponentHooks::BodySleep(*components[i], asleep);
}

// ---- layers --------------------------------------------------------------------------------------

uint16_t PhysicsWorld::CategoryOf(int layer) {
  bool assigned = false;
  uint16_t category = layers_.Category(layer, &assigned);
  if (category == 0 && (reportedLayers_ >> layer & 1u) == 0) {
    reportedLayers_ |= 1u << layer;
    log::Error("physics: more than {} layers in use; colliders on layer {} collide with nothing", LayerMatrix::kCategoryCount,
               layer);
  }
  if (assigned) RefilterAll();  // shapes already in the world may collide with the new layer
  return category;
}

void PhysicsWorld::RefilterAll() {
  Changed();
  ThawAll();  // a frozen piece left without its neighbours' contacts would hang where it is
  for (b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext()) {
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      const Collider* c = UserData<Collider>(*f);
      if (c == nullptr) continue;
      b2Filter filter = f->GetFilterData();
      uint16_t mask = filter.categoryBits != 0 ? layers_.Mask(c->layer_) : 0;
      if (filter.maskBits != mask) {
        filter.maskBits = mask;
        f->SetFilterData(filter);
      }
    }
  }
}

// ---- frozen bodies -------------------------------------------------------------------------------

physics_detail::QuietClock* PhysicsWorld::ClockOf(b2Body& body) {
  auto* rb = UserData<RigidBody>(body);
  return rb != nullptr ? &rb->quiet_ : nullptr;
}

void PhysicsWorld::Thaw(RigidBody& rb) {
  if (!rb.quiet_.frozen()) return;
  freeze_->Thaw(*world_, *rb.body_, ClockOf);
  Changed();
  NoteAwake(rb);
}

void PhysicsWorld::ThawAll() {
  if (freeze_->frozenCount() == 0) return;
  freeze_->ThawAll(ClockOf);  // each is told it woke after the next step
  Changed();
}

void PhysicsWorld::ThawAround(const b2Body& body, float reach) {
  if (freeze_->frozenCount() == 0) return;
  freeze_->ThawAround(*world_, body, ClockOf, reach);
  Changed();
}

// A kinematic body in motion, after the step: the frozen pieces it would reach in the next few.
void PhysicsWorld::ThawAhead(const b2Body& body) {
  if (freeze_->frozenCount() == 0) return;
  constexpr float kStepsAhead = 3.0f;  // a thawed piece's contacts are found at the end of the step after
  const float speed = body.GetLinearVelocity().Length();
  if (speed == 0.0f && body.GetAngularVelocity() == 0.0f) return;
  ThawAround(body, kStepsAhead * kFixedDeltaTime * speed);
}

void PhysicsWorld::ThawAroundShapes(const Collider& c) {
  if (freeze_->frozenCount() == 0 || !c.body_->IsEnabled()) return;
  for (b2Fixture* f = c.body_->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    if (UserData<Collider>(*f) != &c) continue;
    for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) freeze_->ThawAround(*world_, f->GetAABB(child), ClockOf);
  }
  Changed();
}

// ---- lists ---------------------------------------------------------------------------------------

void PhysicsWorld::AddMovable(Collider& c) {
  if (c.movableIndex_ >= 0) return;
  c.movableIndex_ = static_cast<int>(movables_.size());
  movables_.push_back({&c, ShapeFrame{}});
}

void PhysicsWorld::RemoveMovable(Collider& c) {
  if (c.movableIndex_ < 0) return;
  Movable& last = movables_.back();
  last.collider->movableIndex_ = c.movableIndex_;
  movables_[static_cast<size_t>(c.movableIndex_)] = last;
  movables_.pop_back();
  c.movableIndex_ = -1;
}

}  // namespace engine
