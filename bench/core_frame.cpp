// The frame loop's own cost: dispatching Update to components, and resuming waiting tasks.
// Budgets: under 50 ns per component Update, under 200 ns per task resumption.
// Reported as time per item (the "per_*" counters) and allocations per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/allocation_count.h"
#include "engine/core/scene.h"
#include "engine/task/task.h"

namespace {

// A component with a little per-frame work, as a piece's speed clamp is.
class Ticker : public engine::Component {
 public:
  float value = 0.0f;

 protected:
  void Update() override { value += time().deltaTime; }
};

// A component whose coroutine waits one frame at a time, as a piece's multiplication does.
class Waiter : public engine::Component {
 public:
  int resumes = 0;
  engine::Task<void> Loop() {
    for (;;) {
      co_await engine::NextFrame();
      ++resumes;
    }
  }
};

void UpdateDispatch(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Scene scene;
  for (int i = 0; i < count; ++i) scene.CreateGameObject("ticker").AddComponent<Ticker>();
  scene.RunFrames(2);  // Start has run; the loop is warm
  const uint64_t before = bench::NewCount();
  for (auto _ : state) scene.RunFrame(1.0f / 60.0f);
  const double frames = static_cast<double>(state.iterations());
  // Seconds per item, shown with an "n" for nanoseconds.
  state.counters["per_update"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(bench::NewCount() - before) / frames;
}

void TaskResumption(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Scene scene;
  std::vector<engine::Task<void>> tasks;
  tasks.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) tasks.push_back(scene.CreateGameObject("waiter").AddComponent<Waiter>().Loop());
  scene.RunFrames(2);
  const uint64_t before = bench::NewCount();
  for (auto _ : state) scene.RunFrame(1.0f / 60.0f);
  const double frames = static_cast<double>(state.iterations());
  // Seconds per item, shown with an "n" for nanoseconds.
  state.counters["per_resume"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(bench::NewCount() - before) / frames;
}

// The same waiting coroutines while one waiting object is destroyed and another created every
// frame, as pieces are: before the destroyed one is freed, the waiters whose owners died are
// cancelled, which looks at every waiter once per frame with a destruction.
void TaskResumptionWithDestroys(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Scene scene;
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < count; ++i) {
    engine::GameObject& object = scene.CreateGameObject("waiter");
    engine::Forget(object.AddComponent<Waiter>().Loop());
    objects.push_back(&object);
  }
  scene.RunFrames(2);
  size_t next = 0;
  for (auto _ : state) {
    scene.Destroy(objects[next]);
    engine::GameObject& object = scene.CreateGameObject("waiter");
    engine::Forget(object.AddComponent<Waiter>().Loop());
    objects[next] = &object;
    next = (next + 1) % objects.size();
    scene.RunFrame(1.0f / 60.0f);
  }
  state.counters["per_resume"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A stage's end: every waiting object destroyed at once, their routines cancelled before the
// free. Time per destroyed waiter, which stays flat as the count grows.
void DestroyAllWaiters(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<engine::Scene>();
    engine::GameObject& root = scene->CreateGameObject("stage");
    for (int i = 0; i < count; ++i) {
      engine::Forget(scene->CreateGameObject("waiter", &root.transform()).AddComponent<Waiter>().Loop());
    }
    scene->RunFrames(2);
    state.ResumeTiming();
    scene->Destroy(root);
    scene->RunFrame(1.0f / 60.0f);
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["per_waiter"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(TaskResumption)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(TaskResumptionWithDestroys)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(DestroyAllWaiters)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
