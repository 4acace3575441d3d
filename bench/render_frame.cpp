// Frames per second of the screenshot scene (the demo) with 3,000 pieces, drawn through a real
// GL context: SDL's offscreen driver on Mesa's software renderer when there is no display.
// Each frame is the whole pass: events, scene frame, draw-list building, GL drawing, swap, and a
// glFinish so the software renderer's work counts in the frame it belongs to.

#include <benchmark/benchmark.h>
#include "engine/render/gl.h"

#include "demo_scene.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"

namespace {

void BM_DemoFrame(benchmark::State& state) {
  engine::ApplicationConfig config;
  config.vsync = false;
  config.fixedDeltaTime = 1.0f / 60.0f;
  engine::Application app(config);
  engine::Scene scene;
  BuildDemoScene(scene, DemoSceneSettings{static_cast<int>(state.range(0))});
  for (int i = 0; i < 5; ++i) app.Step(scene);
  glFinish();
  for (auto _ : state) {
    app.Step(scene);
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoFrame)->Arg(60)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
