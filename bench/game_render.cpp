// Drawing the game with 3,000 pieces in play, through a real GL context (a window on DISPLAY, or
// SDL's offscreen driver; Mesa's software renderer where there is no GPU): the benchmark stage
// bench/stages/pour.json, 750 pieces handed out and multiplied to 3,000 by its two Up boxes,
// drawn while they pour, with their trails.
//
// Per frame, after the scene's frame has run:
//   build_ms   building the draw list (trails sampled, instances and ribbons gathered, UI quads)
//   submit_ms  the GL backend issuing it (CPU time of the calls; the driver may still be drawing)
//   finish_ms  glFinish: the rest of the software renderer's work
//   fps        whole passes per second (events, scene frame, drawing, swap, glFinish)
// and what was drawn: instanced batches (one draw call each: the pieces are one per material),
// the instances in them, and the trails' vertices, all in one draw call with the lines.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/support/pour_stage.h"
#include "engine/platform/application.h"
#include "engine/render/render_system.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double P95(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, v.size() * 95 / 100)];
}

void PourDrawn(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  engine::ApplicationConfig config;
  config.vsync = false;
  config.fixedDeltaTime = bench::PourStage::kDelta;
  engine::Application app(config);
  bench::PourStage stage(pieces);
  stage.HandOut(bench::BlockPositions(pieces / 4));
  // Into the stream: the copies made, the trails grown.
  for (int i = 0; i < 420; ++i) app.Step(stage.scene());
  glFinish();
  engine::RenderSystem& renderer = stage.scene().System<engine::RenderSystem>();
  engine::RenderBackend& backend = *renderer.backend();
  std::vector<double> build, submit, finish, pass;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    app.Step(stage.scene());
    glFinish();
    const Clock::time_point stepped = Clock::now();
    pass.push_back(Ms(start, stepped));
    // The same frame's drawing once more, timed part by part.
    const engine::DrawList& list = renderer.BuildDrawList();
    const Clock::time_point built = Clock::now();
    backend.Render(list);
    const Clock::time_point submitted = Clock::now();
    glFinish();
    const Clock::time_point finished = Clock::now();
    build.push_back(Ms(stepped, built));
    submit.push_back(Ms(built, submitted));
    finish.push_back(Ms(submitted, finished));
  }
  const engine::DrawList& list = renderer.drawList();
  state.counters["build_ms"] = Median(build);
  state.counters["build_p95_ms"] = P95(build);
  state.counters["submit_ms"] = Median(submit);
  state.counters["submit_p95_ms"] = P95(submit);
  state.counters["finish_ms"] = Median(finish);
  state.counters["fps"] = 1000.0 / Median(pass);
  state.counters["batches"] = static_cast<double>(list.batches.size());
  state.counters["instances"] = static_cast<double>(list.instanceCount());
  state.counters["trail_vertices"] = static_cast<double>(list.ribbons.size());
  state.counters["in_play"] = static_cast<double>(stage.HandedOut());
}
BENCHMARK(PourDrawn)->Arg(3000)->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
