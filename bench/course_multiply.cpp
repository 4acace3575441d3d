// The pieces' multiplication path: 1,000 pieces in one frame enter an Up box of rate 10, so that
// over the next ten frames 10,000 copies come from the pool (one per parent per frame), each
// placed, given its parent's bits, its trail hidden and counted on the HUD. The scene is the real
// one: the shipped piece prefab, real physics, the in-game manager and the HUD's labels.
//
// Multiply/<pooled>: a pool cloned ahead with <pooled> pieces (11,000: every copy is a reused
// piece; 1,000: the pool grows by 10,000). Counters, over the frames from the box's trigger to
// the last copy:
//   ms/frame     median time of one whole scene frame (physics, updates, tasks)
//   new/frame    operator new calls per frame
//   new/copy     the same per copy made
// Reuse: a released piece handed out again, 1,000 times per iteration, after a warm-up:
//   new/reuse    operator new calls per hand-out (the budget is 0)
//   ns/handout   the pool's hand-out of a piece (placed, switched on, its kind set)
//   ns/enter     its body and collider entering the world (built before a query, as before a step)
//   ns/release   the pool taking it back (its body and collider leave the world)
// CountOnHud: what one count of a new piece costs on the HUD (the in-game manager's counter).
// With TUMBIX_ALLOCATION_SITES=1 it prints the call stacks of Multiply's counted allocations.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/allocation_sites.h"
#include "bottle/in_game_manager.h"
#include "course/ball.h"
#include "course/ball_pool.h"
#include "course/rate_up_box_view.h"
#include "engine/assets/assets.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"
#include "game/course_object_controller.h"
#include "game/course_object_view.h"
#include "game/score_manager.h"
#include "ui/game_ui_manager.h"
#include "ui/in_game_ui_controller.h"
#include "ui/in_game_ui_view.h"

namespace {

constexpr int kParents = 1000;
constexpr int kRate = 10;
constexpr int kColumns = 50;
constexpr float kDelta = 1.0f / 60.0f;

engine::Assets& ShippedAssets() {
  static engine::Assets assets(std::string(TUMBIX_SOURCE_DIR) + "/assets");
  return assets;
}

// The parts of the game the multiplication reaches: counters, the HUD, the pool.
struct CourseScene {
  engine::Scene scene;
  BallPool* pool = nullptr;
  ScoreManager* score = nullptr;

  explicit CourseScene(int pooled) {
    engine::GameObject& game = scene.CreateGameObject("Game");
    score = &game.AddComponent<ScoreManager>();
    game.AddComponent<InGameManager>();
    engine::GameObject& hud = scene.CreateGameObject("HUD");
    auto& view = hud.AddComponent<InGameUIView>();
    view.numText = &scene.CreateGameObject("Num", &hud.transform()).AddComponent<engine::Text>();
    view.skipButton = &scene.CreateGameObject("Skip", &hud.transform()).AddComponent<engine::Button>();
    auto& controller = hud.AddComponent<InGameUIController>();
    controller.inGameUIView = &view;
    game.AddComponent<GameUIManager>().inGameUIController = &controller;
    engine::GameObject& course = scene.CreateGameObject("Course");
    course.SetTag("Course");
    auto& courseView = course.AddComponent<CourseObjectView>();
    courseView.inGameObj = &scene.CreateGameObject("InGame", &course.transform());
    courseView.resultGameObj = &scene.CreateGameObject("Result", &course.transform());
    course.AddComponent<CourseObjectController>().view = &courseView;

    pool = &scene.CreateGameObject("BallPool").AddComponent<BallPool>();
    pool->ballTemplate = ShippedAssets().LoadPrefab("prefabs/ball");
    pool->InitialCount = pooled;
    pool->rubyRate = 10;
    pool->Initialize();
  }

  // A wide Up box, and the parents in a grid inside it: all enter on the first step.
  void PlaceParents() {
    engine::GameObject& box = scene.CreateGameObject("Up");
    box.transform().SetPosition({0, 0, 0});
    auto& trigger = box.AddComponent<engine::BoxCollider>();
    trigger.SetSize({kColumns * 1.2f + 4.0f, 70.0f, 1.0f});
    trigger.SetTrigger(true);
    auto& rateBox = box.AddComponent<RateUpBoxView>();
    rateBox.meshRenderer = &box.AddComponent<engine::MeshRenderer>();
    rateBox.rateNumText = &scene.CreateGameObject("Label", &box.transform()).AddComponent<engine::WorldText>();
    rateBox.flag = CheckPointEnum::Point01;
    rateBox.Initilize(RateBoxKindEnum::Up, kRate, engine::Material::Create("Lit/Color"));
    for (int i = 0; i < kParents; ++i) {
      const float x = (i % kColumns - kColumns / 2) * 1.2f;
      const float y = 30.0f - (i / kColumns) * 3.0f;
      pool->GetBall({x, y, 0}, false, true);
    }
  }
};

void Multiply(benchmark::State& state) {
  const int pooled = static_cast<int>(state.range(0));
  std::vector<double> frameMs;
  frameMs.reserve(1024);  // so that the timings allocate nothing in the counted frames
  const std::string label = "Multiply/" + std::to_string(pooled);
  uint64_t news = 0;
  int frames = 0;
  int copies = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto course = std::make_unique<CourseScene>(pooled);
    course->scene.RunFrame(kDelta);
    course->PlaceParents();
    const int before = course->pool->instanceCount();
    state.ResumeTiming();
    // From the frame of the trigger to the frame of the last copy.
    while (course->pool->instanceCount() - before < kParents * kRate && frames < 100000) {
      bench::AllocationSites::Begin(label.c_str());
      const uint64_t newsBefore = bench::NewCount();
      const auto start = std::chrono::steady_clock::now();
      course->scene.RunFrame(kDelta);
      const auto end = std::chrono::steady_clock::now();
      news += bench::NewCount() - newsBefore;
      bench::AllocationSites::End();
      frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      ++frames;
    }
    copies += course->pool->instanceCount() - before;
    state.PauseTiming();
    course.reset();
    state.ResumeTiming();
  }
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["ms/frame"] = frameMs.empty() ? 0.0 : frameMs[frameMs.size() / 2];
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["new/frame"] = frames != 0 ? static_cast<double>(news) / frames : 0.0;
  state.counters["new/copy"] = copies != 0 ? static_cast<double>(news) / copies : 0.0;
}

void Reuse(benchmark::State& state) {
  CourseScene course(kParents);
  engine::PhysicsWorld& world = course.scene.System<engine::PhysicsWorld>();
  std::vector<Ball*> pieces(kParents);
  double times[3] = {0, 0, 0};  // hand-out, entering, release: ns in all
  const auto timed = [&times](int which, auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times[which] += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  };
  auto cycle = [&] {
    timed(0, [&] {
      for (int i = 0; i < kParents; ++i) pieces[i] = course.pool->GetBall({float(i % kColumns), 10.0f + float(i / kColumns), 0}, false, false);
    });
    timed(1, [&] { world.Raycast({0, -100, 0}, {1, 0, 0}, 0.001f); });  // builds what entered
    course.scene.RunFrame(kDelta);
    timed(2, [&] {
      for (Ball* piece : pieces) course.pool->ReleaseBall(*piece);
    });
    course.scene.RunFrame(kDelta);
  };
  cycle();  // warm-up: the engine's lists reach their size
  times[0] = times[1] = times[2] = 0;
  uint64_t news = 0;
  uint64_t handOuts = 0;
  for (auto _ : state) {
    const uint64_t before = bench::NewCount();
    cycle();
    news += bench::NewCount() - before;
    handOuts += kParents;
  }
  const double n = static_cast<double>(handOuts);
  state.counters["new/reuse"] = static_cast<double>(news) / n;
  state.counters["ns/handout"] = times[0] / n;
  state.counters["ns/enter"] = times[1] / n;
  state.counters["ns/release"] = times[2] / n;
}

// What one count of a new piece costs on the HUD: the in-game manager writes the counter label.
void CountOnHud(benchmark::State& state) {
  CourseScene course(0);
  course.scene.RunFrame(kDelta);
  InGameManager& inGame = *InGameManager::Instance();
  uint64_t news = 0;
  uint64_t counts = 0;
  for (auto _ : state) {
    const uint64_t before = bench::NewCount();
    for (int i = 0; i < 1000; ++i) inGame.IncreaseTumbix();
    news += bench::NewCount() - before;
    counts += 1000;
  }
  state.counters["new/count"] = static_cast<double>(news) / static_cast<double>(counts);
}

}  // namespace

BENCHMARK(Multiply)->Arg(11000)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Reuse)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(CountOnHud)->Unit(benchmark::kMicrosecond)->Iterations(20);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::AllocationSites::Print(stderr);  // with TUMBIX_ALLOCATION_SITES set
  return 0;
}
