#pragma once
// The game on the benchmark stage bench/stages/pour.json, for the game benchmarks: the session
// (its store and event log in a temporary folder), the game's scene with the stage loaded from
// the start screen, the pool cloned ahead for the size, and a tap that starts play. Header only:
// it needs the game, which only the game benchmarks link.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/malloc_count.h"
#include "bottle/in_game_manager.h"
#include "course/ball.h"
#include "course/ball_pool.h"
#include "course/rope_parent_controller.h"
#include "engine/assets/assets.h"
#include "engine/core/scene.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/null_backend.h"
#include "engine/render/render_system.h"
#include "game/game_session.h"
#include "game/tumbix_game_manager.h"

namespace bench {

// The block of pieces handed out above the course: 0.75 apart, 51 to a row. Pile 0 is the block
// as it stands; another pile moves each piece by up to 0.1 across and up or down (the pieces,
// 0.5 wide, stay apart), the same way each time for the same pile.
inline std::vector<engine::Vec3> BlockPositions(int count, int pile = 0) {
  std::mt19937 jitter(static_cast<std::mt19937::result_type>(pile));
  const auto shift = [&] { return pile == 0 ? 0.0f : 0.2f * (static_cast<float>(jitter() >> 8) / 16777216.0f - 0.5f); };
  std::vector<engine::Vec3> positions;
  for (int i = 0; i < count; ++i) {
    const float x = -18.75f + 0.75f * static_cast<float>(i % 51) + shift();
    const float y = 146.0f + 0.75f * static_cast<float>(i / 51) + shift();
    positions.push_back({x, y, 0.0f});
  }
  return positions;
}

class PourStage {
 public:
  static constexpr float kDelta = 1.0f / 60.0f;

  // In play with a pool of `pieces` and a tenth more cloned ahead; drawn by the null renderer
  // until an application attaches the scene.
  explicit PourStage(int pieces, bool quietSleep = true, bool readAhead = true) : assets_(std::string(TUMBIX_SOURCE_DIR) + "/assets") {
    char dir[] = "/tmp/tumbix-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) throw std::runtime_error("no temporary folder");
    dataDir_ = dir;
    session_ = std::make_unique<GameSession>(assets_, GameSessionOptions{dataDir_, std::string(TUMBIX_SOURCE_DIR) + "/bench/stages/pour.json"});
    scene_ = std::make_unique<engine::Scene>();
    scene_->System<engine::RenderSystem>().SetBackend(&null_);
    session_->BuildScene(*scene_);
    scene_->System<engine::PhysicsWorld>().SetSleepsQuietPiles(quietSleep);
    scene_->System<engine::PhysicsWorld>().SetReadsAhead(readAhead);
    game_ = scene_->FindObjectOfType<TumbixGameManager>();
    if (!scene_->RunUntil([&] { return game_->status() == GameStatusEnum::StartUI; }, 600)) throw std::runtime_error("no start screen");
    // The pool cloned ahead, as a stage of this size would have it, measured once the stage's
    // own pool has gone.
    pool_ = BallPool::Instance();
    pool_->InitialCount = 0;
    pool_->Initialize();
    scene_->RunFrame(kDelta);
    // The room for what a view shows is the stage's whichever pool took it: what the start
    // screen's pool took of it counts with the stage's.
    const engine::RenderSystem& render = scene_->System<engine::RenderSystem>();
    const size_t roomBefore = render.viewRoomBytes();
    const HeapMark mark;
    pool_->InitialCount = pieces + pieces / 10;
    pool_->Initialize();
    scene_->RunFrame(kDelta);
    const HeapGrowth pool = mark.Growth();
    poolBytes_ = static_cast<double>(pool.ours) + static_cast<double>(roomBefore);
    cloneBytes_ = (static_cast<double>(pool.ours) - static_cast<double>(render.viewRoomBytes() - roomBefore)) / pool_->InitialCount;
    engine::ScriptedInput& script = scene_->System<engine::ScriptedInput>();
    script.Tap(script.nextFrame(), {270.0f, 700.0f});
    if (!scene_->RunUntil([&] { return game_->status() == GameStatusEnum::InGame; }, 30)) throw std::runtime_error("play did not start");
    scene_->RunFrames(10);
  }
  ~PourStage() {
    scene_.reset();
    session_.reset();
    std::filesystem::remove_all(dataDir_);
  }
  PourStage(const PourStage&) = delete;
  PourStage& operator=(const PourStage&) = delete;

  // What the generator does, for a whole block at once.
  void HandOut(const std::vector<engine::Vec3>& positions) {
    handedBefore_ = pool_->instanceCount();
    for (const engine::Vec3& p : positions) {
      if (Ball* ball = pool_->GetBall(p, false, true)) ball->ResetFlag();
      InGameManager::Instance()->IncreaseTumbix();
    }
  }
  void Frame() { scene_->RunFrame(kDelta); }
  // What a swipe across the rope's middle joint does.
  void CutRope() { scene_->FindObjectOfType<RopeParentController>()->CutRope(3); }

  engine::Scene& scene() const { return *scene_; }
  const BallPool& pool() const { return *pool_; }
  int HandedOut() const { return pool_->instanceCount() - handedBefore_; }
  // Our heap bytes (Box2D's apart) the pool took in all: its clones, the room it reserved for
  // play and the room for what a view shows.
  double poolBytes() const { return poolBytes_; }
  // Of that, per clone: the clones and the room their lists take (the view's room apart).
  double cloneBytes() const { return cloneBytes_; }
  size_t viewRoomBytes() const { return scene_->System<engine::RenderSystem>().viewRoomBytes(); }

 private:
  engine::Assets assets_;
  std::filesystem::path dataDir_;
  std::unique_ptr<GameSession> session_;
  engine::NullBackend null_;
  std::unique_ptr<engine::Scene> scene_;
  TumbixGameManager* game_ = nullptr;
  BallPool* pool_ = nullptr;
  int handedBefore_ = 0;
  double poolBytes_ = 0.0;
  double cloneBytes_ = 0.0;
};

}  // namespace bench
