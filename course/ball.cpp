#include "course/ball.h"

#include <cstdint>
#include <utility>

#include "base/required.h"
#include "bottle/in_game_manager.h"
#include "course/ball_pool.h"
#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefetch.h"
#include "engine/core/transform.h"
#include "engine/task/scheduler.h"

const std::array<engine::Vec3, 5> Ball::dropVectors = {engine::Vec3(0, 1, 0), engine::Vec3(1, 1, 0), engine::Vec3(-1, 1, 0),
                                                      engine::Vec3(1, 0, 0), engine::Vec3(-1, 1, 0)};

namespace {

std::shared_ptr<engine::Material> ReadMaterial(const engine::Json& j, engine::LoadContext& ctx) {
  std::shared_ptr<engine::Material> material;
  engine::FieldCodec<std::shared_ptr<engine::Material>>::Read(j, material, ctx);
  return material;
}

}  // namespace

size_t Ball::Shared::Hash() const {
  size_t h = engine::HashCombine(std::hash<const engine::Material*>()(ball.get()), std::hash<const engine::Material*>()(ruby.get()));
  h = engine::HashCombine(h, std::hash<const BallPool*>()(pool));
  h = engine::HashCombine(h, std::hash<const engine::MeshLooks*>()(&*looks[0]));
  return engine::HashCombine(h, std::hash<const engine::MeshLooks*>()(&*looks[1]));
}

namespace {

// The component of type T on the piece's object, looked for first at `place`, which is moved to
// where it was found (a place past the 4 bits kept is looked for afresh each time).
template <class T>
T* Own(const engine::GameObject& object, uint8_t& place) {
  size_t at = place;
  T* found = object.FindComponent<T>(at);
  place = static_cast<uint8_t>(at < 15 ? at : 15);
  return found;
}

}  // namespace

// The places are written only when they change: the body is looked up every frame.
engine::MeshRenderer* Ball::meshRenderer() const {
  uint8_t at = meshAt_;
  engine::MeshRenderer* found = Own<engine::MeshRenderer>(gameObject(), at);
  if (at != meshAt_) meshAt_ = at;
  return found;
}

engine::RigidBody* Ball::ballRigidbody() const {
  uint8_t at = bodyAt_;
  engine::RigidBody* found = Own<engine::RigidBody>(gameObject(), at);
  if (at != bodyAt_) bodyAt_ = at;
  return found;
}

engine::TrailRenderer* Ball::trailRenderer() const {
  uint8_t at = trailAt_;
  engine::TrailRenderer* found = Own<engine::TrailRenderer>(gameObject(), at);
  if (at != trailAt_) trailAt_ = at;
  return found;
}

const std::shared_ptr<engine::Material>& Ball::ballMaterial() const { return shared_->ball; }
const std::shared_ptr<engine::Material>& Ball::rubyMaterial() const { return shared_->ruby; }

// Every clone of a template holds the record of the first.
void Ball::SetMaterials(std::shared_ptr<engine::Material> ball, std::shared_ptr<engine::Material> ruby) {
  shared_.Edit([&](Shared& shared) {
    shared.ball = std::move(ball);
    shared.ruby = std::move(ruby);
  });
}

void Ball::SetPool(BallPool* pool) {
  shared_.Edit([pool](Shared& shared) { shared.pool = pool; });
}

// When the piece is cloned (a pool's pieces are made before play). The places of its renderer,
// body and trail are found here, so that a piece's first use in play (a copy's trail delay, its
// first Update) finds them with one look instead of a walk over the list; and they are looked
// for first where the piece cloned before this one held them.
void Ball::Awake() {
  thread_local uint8_t lastPlaces[3] = {0, 0, 0};
  meshAt_ = lastPlaces[0];
  bodyAt_ = lastPlaces[1];
  trailAt_ = lastPlaces[2];
  ballRigidbody();
  trailRenderer();
  const engine::MeshRenderer* renderer = meshRenderer();
  lastPlaces[0] = meshAt_;
  lastPlaces[1] = bodyAt_;
  lastPlaces[2] = trailAt_;
  if (renderer == nullptr) return;
  const engine::MeshLooks ball{renderer->mesh(), shared_->ball}, ruby{renderer->mesh(), shared_->ruby};
  if (*shared_->looks[0] == ball && *shared_->looks[1] == ruby) return;
  shared_.Edit([&](Shared& shared) {
    shared.looks[0] = engine::Interned<engine::MeshLooks>(ball);
    shared.looks[1] = engine::Interned<engine::MeshLooks>(ruby);
  });
}

void Ball::SetRuby(bool isRuby) {
  if (engine::MeshRenderer* renderer = meshRenderer()) {
    renderer->SetMaterial(isRuby ? rubyMaterial() : ballMaterial());
  }
  isRuby_ = isRuby;
}

void Ball::NotificationThroughPoint(CheckPointEnum flag, int rate) {
  if (HasAnyBit(checkPointFlag, flag)) return;
  AddFlag(flag);
  engine::Forget(IncreaseBalls(rate));
}

void Ball::StartTrailDelay() {
  if (engine::TrailRenderer* trail = trailRenderer()) trail->emitting = false;
  trailStartTime = kTrailDelay;
  isJustStarted = true;
  scene().SetUpdateSleeping(*this, false);  // the delay counts down in Update
}

// Owned by the piece: the scheduler ends it before a resumption once the piece is destroyed. A
// piece taken back into the pool goes on spawning at its last position.
engine::Task<void> Ball::IncreaseBalls(int rate) {
  const bool isRuby = isRuby_;
  for (int i = 0; i < rate; ++i) {
    // A frame between copies and none after the last: a routine of one copy never waits.
    if (i > 0) co_await engine::NextFrame();
    BallPool* pool = BallPool::Instance();
    if (pool == nullptr) co_return;
    // Every copy takes the first offset: one unit below the piece in the frame it is made.
    Ball* copy = pool->GetBall(transform().position() - dropVectors[0], isRuby, false);
    if (copy != nullptr) {
      copy->AddFlag(checkPointFlag);
      copy->StartTrailDelay();
      if (!copy->IsRuby()) Required(InGameManager::Instance(), "InGameManager").IncreaseTumbix();
    }
  }
}

void Ball::Update() {
  if (isJustStarted) {
    trailStartTime -= time().deltaTime;
    if (trailStartTime <= 0.0f) {
      if (engine::TrailRenderer* trail = trailRenderer()) trail->emitting = true;
      isJustStarted = false;
      if (bodyAsleep_) scene().SetUpdateSleeping(*this, true);  // the delay kept it updating
    }
  }
  engine::RigidBody* body = ballRigidbody();
  FetchAhead(body);
  LimitVelocity(body);
}

// Thousands of pieces are updated one after the other, each waiting on memory for its Ball, its
// object's component list and its body, all over the heap. The pool's pieces are clones, each in
// a block of its own laid out as this one's, so what this Update reads lies as far from the
// Ball of a piece further on as from this one: that is asked for while this piece is updated.
// (Where a piece is laid out otherwise, the request is only wasted: it never faults.)
void Ball::FetchAhead(const engine::RigidBody* body) const {
  const BallPool* pool = shared_->pool;
  if (pool == nullptr) return;
  const size_t ahead = static_cast<size_t>(poolIndex_) + kPiecesFetchedAhead;
  if (ahead >= pool->balls_.size()) return;
  const Ball* next = pool->balls_[ahead];
  if (next == nullptr) return;
  const auto there = [this, next](const void* mine) {
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(next) + (reinterpret_cast<uintptr_t>(mine) - reinterpret_cast<uintptr_t>(this)));
  };
  const engine::GameObject& object = gameObject();
  engine::Prefetch(next, sizeof(Ball));
  engine::Prefetch(there(&object), sizeof(engine::GameObject));  // its flags and component list
  if (bodyAt_ < object.components().size()) engine::Prefetch(there(&object.components()[bodyAt_]), sizeof(engine::Component*));
  if (body != nullptr) engine::Prefetch(there(body), sizeof(engine::RigidBody));
}

// A sleeping body is still: LimitVelocity has nothing to do, so only a running trail delay keeps
// the piece in the frame's updates. A body woken between steps (its contact gone) has no speed
// until the next step, after which the physics says it woke.
void Ball::OnBodySleep(bool asleep) {
  bodyAsleep_ = asleep;
  scene().SetUpdateSleeping(*this, asleep && !isJustStarted);
}

// Touches the body only when a limit changes its velocity: setting a velocity wakes a body and
// restarts its sleep timer, so clamping every frame would keep every pile awake. A sleeping body
// is still and never needs it.
void Ball::LimitVelocity(engine::RigidBody* body) {
  if (body == nullptr || body->IsSleeping()) return;
  const engine::Vec3 v = body->velocity();
  engine::Vec3 limited = v;
  if (limited.x >= kMaxSideSpeed) limited.x = kMaxSideSpeed;
  if (limited.x <= -kMaxSideSpeed) limited.x = -kMaxSideSpeed;
  if (limited.y >= kMaxRiseSpeed) limited.y = kMaxRiseSpeed;
  if (limited.y <= -kMaxFallSpeed) limited.y = -kMaxFallSpeed;
  if (limited != v) body->SetVelocity(limited);
}

void Ball::OnDisable() {
  bodyAsleep_ = false;
  if (BallPool* pool = shared_->pool) pool->NoteReleased(poolIndex_);
}

void Ball::OnDestroy() {
  if (BallPool* pool = shared_->pool) pool->NoteDestroyed(poolIndex_, *this);
}

ENGINE_REGISTER_COMPONENT(Ball) {
  type.Field("ballMaterial",
             [](const engine::Json& j, Ball& ball, engine::LoadContext& ctx) { ball.SetMaterials(ReadMaterial(j, ctx), ball.rubyMaterial()); })
      .Field("rubyMaterial",
             [](const engine::Json& j, Ball& ball, engine::LoadContext& ctx) { ball.SetMaterials(ball.ballMaterial(), ReadMaterial(j, ctx)); });
}
