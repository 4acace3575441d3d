#include "course/ball_pool.h"

#include <algorithm>

#include "base/required.h"
#include "course/ball.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/registry.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/task/scheduler.h"

void BallPool::Initialize() {
  if (InitialCount > 0 && !ballTemplate) throw MissingReferenceError("BallPool.ballTemplate is not set");
  // The old list goes first, so that the walk below never meets its pieces.
  std::vector<Ball*> old = std::move(balls_);
  balls_.clear();
  searchFrom_ = 0;
  for (Ball* piece : old) {
    if (piece != nullptr) scene().Destroy(piece->gameObject());
  }
  balls_.reserve(static_cast<size_t>(std::max(InitialCount, 0)));
  for (int i = 0; i < InitialCount; ++i) {
    Ball* ball = Clone(engine::Vec3(0.0f));
    if (ball == nullptr) return;
    ball->gameObject().SetActive(false);
    if (i == 0) scene().ReserveCopies(ball->gameObject(), static_cast<size_t>(InitialCount - 1));
  }
  ReserveForPlay(balls_.size());
}

void BallPool::ReserveForPlay(size_t pieces) {
  if (pieces == 0) return;
  scene().System<engine::PhysicsWorld>().ReserveBodies(pieces);
  engine::RenderSystem& render = scene().System<engine::RenderSystem>();
  render.ReserveRenderers(pieces);
  // The pieces' instance lists and ribbons at their full size: every piece may be in play at once.
  // A ruby's copies are rubies too, so rubies get room for a quarter of them.
  const Ball& model = *balls_.front();
  if (const engine::MeshRenderer* renderer = model.meshRenderer(); renderer != nullptr && renderer->mesh() != nullptr) {
    if (model.ballMaterial() != nullptr) render.ReserveInstances(*renderer->mesh(), model.ballMaterial(), pieces);
    if (model.rubyMaterial() != nullptr && rubyRate > 0) render.ReserveInstances(*renderer->mesh(), model.rubyMaterial(), pieces / 4 + 1);
  }
  if (const engine::TrailRenderer* trail = model.trailRenderer()) render.ReserveTrailVertices(pieces, trail->settings().maxPoints);
  // A piece in an Up box copies itself from a routine that waits a frame between copies (none
  // after the last, so a box of rate 1 keeps none waiting). The ten stages keep at most 11
  // waiting at once, but a wide front of pieces meeting a box of a high rate keeps one per
  // piece, in the very frames a stage turns a few pieces into thousands: room for a tenth of
  // the pieces, the scheduler's list and the routines' frames, made and ended here so that they
  // wait in the free list for the real ones. More at once take their room as they come.
  const size_t copying = std::max<size_t>(pieces / 10, 1);
  scene().System<engine::TaskScheduler>().ReserveNextFrame(copying);
  std::vector<engine::Task<void>> routines;
  routines.reserve(copying);
  for (size_t i = 0; i < copying; ++i) routines.push_back(balls_.front()->IncreaseBalls(0));
}

Ball* BallPool::Clone(const engine::Vec3& position) {
  engine::GameObject& object = engine::Instantiate(scene(), ballTemplate, position, engine::IdentityRotation());
  Ball* ball = object.GetComponent<Ball>();
  if (ball == nullptr) {
    engine::log::Error("BallPool.ballTemplate {} has no Ball", ballTemplate.path());
    scene().Destroy(object);
    return nullptr;
  }
  ball->SetPool(this);
  ball->poolIndex_ = static_cast<uint32_t>(balls_.size());
  balls_.push_back(ball);
  return ball;
}

Ball* BallPool::GetBall(const engine::Vec3& dropPos, bool isRubyBall, bool isForce) {
  ++instanceCount_;
  bool ruby = isRubyBall;
  if (!isRubyBall && !isForce) ruby = rubyRate != 0 && instanceCount_ % rubyRate == 0;

  for (size_t i = searchFrom_; i < balls_.size(); ++i) {
    Ball* ball = balls_[i];
    if (ball == nullptr || ball->gameObject().activeSelf()) continue;
    searchFrom_ = i + 1;
    ball->transform().SetPositionAndRotation(dropPos, engine::IdentityRotation());
    ball->gameObject().SetActive(true);
    ball->SetRuby(ruby);
    return ball;
  }
  searchFrom_ = balls_.size();
  if (!ballTemplate) {
    engine::log::Error("BallPool.ballTemplate is not set");
    return nullptr;
  }
  Ball* ball = Clone(dropPos);
  if (ball == nullptr) return nullptr;
  ball->SetRuby(ruby);
  return ball;
}

void BallPool::ReleaseBall(engine::GameObject& ball) {
  if (Ball* piece = ball.GetComponent<Ball>()) {
    ReleaseBall(*piece);
    return;
  }
  engine::log::Error("BallPool.ReleaseBall: {} has no Ball", ball.path());
  ball.SetActive(false);
}

void BallPool::ReleaseBall(Ball& piece) {
  piece.SetRuby(false);
  piece.ResetFlag();
  piece.gameObject().SetActive(false);
}

bool BallPool::IsBallAllRelease() const {
  return std::none_of(balls_.begin(), balls_.end(), [](const Ball* piece) { return piece != nullptr && piece->gameObject().activeSelf(); });
}

void BallPool::ResetAllBall() {
  for (Ball* piece : balls_) {
    if (piece != nullptr) ReleaseBall(*piece);
  }
}

void BallPool::OnDestroy() {
  for (Ball* piece : balls_) {
    if (piece != nullptr) piece->SetPool(nullptr);
  }
}

void BallPool::NoteReleased(size_t index) {
  if (index < balls_.size() && index < searchFrom_) searchFrom_ = index;
}

// (A piece of an old list is no longer in the list: Initialize destroys those itself.)
void BallPool::NoteDestroyed(size_t index, const Ball& ball) {
  if (index < balls_.size() && balls_[index] == &ball) balls_[index] = nullptr;
}

ENGINE_REGISTER_COMPONENT(BallPool) {
  type.Field("ballTemplate", &BallPool::ballTemplate)
      .Field("InitialCount", &BallPool::InitialCount)
      .Field("rubyRate", &BallPool::rubyRate);
}
