// Building the frame's draw lists for a scene of pieces: the renderer's share of every frame.
// Budget: under 1 ms for 10,000 pieces on one core, and no allocation per frame once the lists
// have grown to the scene (counted with a replaced operator new).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/support/allocation_count.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"

namespace {

using engine::Vec3;

// Pieces as the pool keeps them: children of one pool object, one material in nine a ruby's.
struct PieceScene {
  explicit PieceScene(int count, bool trails) {
    engine::GameObject& cam = scene.CreateGameObject("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition(Vec3(0, 0, -10));
    cam.AddComponent<engine::Camera>().orthographicSize = 8.0f;
    engine::GameObject& pool = scene.CreateGameObject("BallPool");
    auto normal = engine::Material::Create("Lit/Color", {1.0f, 0.8f, 0.2f, 1.0f});
    auto ruby = engine::Material::Create("Lit/Color", {0.9f, 0.1f, 0.3f, 1.0f});
    for (int i = 0; i < count; ++i) {
      engine::GameObject& ball = scene.CreateGameObject("Ball", &pool.transform());
      ball.transform().SetLocalPosition(Vec3(static_cast<float>(i % 100) * 0.1f - 5.0f, static_cast<float>(i / 100) * 0.1f - 5.0f, 0.0f));
      ball.transform().SetLocalScale(Vec3(0.5f));
      auto& r = ball.AddComponent<engine::MeshRenderer>();
      r.SetMesh(engine::meshes::Sphere());
      r.SetMaterial(i % 9 == 4 ? ruby : normal);
      if (trails) {
        auto& trail = ball.AddComponent<engine::TrailRenderer>();
        trail.SetTime(0.3f);
        trail.SetWidth(0.2f);
        balls.push_back(&ball);
      }
    }
  }
  // Moves the trail pieces down a little, as falling pieces do, and advances scene time.
  void Fall() {
    scene.time().Advance(1.0f / 60.0f);
    for (engine::GameObject* ball : balls) ball->transform().SetLocalPosition(ball->transform().localPosition() - Vec3(0, 0.08f, 0));
  }
  engine::Scene scene;
  std::vector<engine::GameObject*> balls;
};

void BM_BuildDrawLists(benchmark::State& state) {
  PieceScene pieces(static_cast<int>(state.range(0)), false);
  engine::RenderSystem& renderer = pieces.scene.System<engine::RenderSystem>();
  for (int i = 0; i < 3; ++i) renderer.BuildDrawList();  // lists grow to the scene
  const uint64_t before = bench::NewCount();
  for (auto _ : state) {
    const engine::DrawList& list = renderer.BuildDrawList();
    benchmark::DoNotOptimize(list.batches.data());
  }
  const uint64_t allocations = bench::NewCount() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["batches"] = static_cast<double>(renderer.drawList().batches.size());
  state.counters["pieces"] = static_cast<double>(renderer.drawList().instanceCount());
}
BENCHMARK(BM_BuildDrawLists)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same with a trail behind every falling piece (the game shows them once a piece has been
// in play for a second).
void BM_BuildDrawListsWithTrails(benchmark::State& state) {
  PieceScene pieces(static_cast<int>(state.range(0)), true);
  engine::RenderSystem& renderer = pieces.scene.System<engine::RenderSystem>();
  for (int i = 0; i < 40; ++i) {
    pieces.Fall();
    renderer.BuildDrawList();
  }
  const uint64_t before = bench::NewCount();
  for (auto _ : state) {
    state.PauseTiming();
    pieces.Fall();
    state.ResumeTiming();
    const engine::DrawList& list = renderer.BuildDrawList();
    benchmark::DoNotOptimize(list.ribbons.data());
  }
  const uint64_t allocations = bench::NewCount() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["trail_vertices"] = static_cast<double>(renderer.drawList().ribbons.size());
}
BENCHMARK(BM_BuildDrawListsWithTrails)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
