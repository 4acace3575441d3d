// The ten shipped stages played by the built-in player, as `tumbix --headless --autoplay
// --stages 10` plays them (the same session, scene, player and fixed 1/60 s frames, in this
// process), counting the allocations of every frame in play. A stage's first seconds build it
// (its objects, the pool's clones, the first pieces handed out): the allocations after them are
// what a warm stage makes. Per play of a stage it prints the frames in play, operator new and
// malloc calls (Box2D's included) in the first seconds and per frame after them (our operator new
// calls there also in all); the stage_result lines at the end are the executable's.
//
//   bench_game_stages [--seed=S] [--stages=N] [--settle-seconds=T]
//
// With TUMBIX_ALLOCATION_SITES=1 it also prints the call stacks of the allocations made after
// the first seconds, per stage.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay/autoplayer.h"
#include "bench/support/allocation_count.h"
#include "bench/support/allocation_sites.h"
#include "bench/support/malloc_count.h"
#include "course/ball_pool.h"
#include "engine/assets/assets.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/platform/application.h"
#include "game/game_report.h"
#include "game/game_session.h"
#include "game/tumbix_game_manager.h"

namespace {

constexpr float kDelta = 1.0f / 60.0f;
constexpr uint64_t kMaxFrames = 200000;

struct Options {
  uint64_t seed = 1;
  int stages = 10;
  double settleSeconds = 3.0;
};
Options g_options;

// One play of a stage, from the frame its status turned to play to the frame it left it.
struct Play {
  int number = 0;
  int frames = 0;
  uint64_t settleNews = 0, settleMallocs = 0;  // in the first seconds
  uint64_t news = 0, mallocs = 0;              // after them
  size_t pooled = 0;                           // the pool's pieces when the play ended
  int warmFrames() const { return frames - std::min(frames, static_cast<int>(g_options.settleSeconds / kDelta)); }
};

std::vector<Play> g_plays;
std::string g_report;

void PlayStages(benchmark::State& state) {
  for (auto _ : state) {
    char dir[] = "/tmp/tumbix-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
      state.SkipWithError("no temporary folder");
      return;
    }
    std::ostringstream out;
    {
      GameReport report(out);
      engine::Assets assets(std::string(TUMBIX_SOURCE_DIR) + "/assets");
      GameSession session(assets, {dir, {}, &report});
      engine::Scene scene;
      session.BuildScene(scene);
      const engine::ApplicationConfig config;
      scene.System<engine::Screen>().SetSize(config.width, config.height);
      autoplay::Autoplayer player(scene, {g_options.seed, true, 60});
      auto* game = scene.FindObjectOfType<TumbixGameManager>();
      const int settleFrames = static_cast<int>(g_options.settleSeconds / kDelta);
      Play* play = nullptr;
      std::vector<std::string> labels;
      for (uint64_t frame = 0; frame < kMaxFrames && report.closedResults() < g_options.stages; ++frame) {
        const bool inPlay = game != nullptr && game->status() == GameStatusEnum::InGame;
        if (inPlay && play == nullptr) {
          g_plays.push_back({static_cast<int>(g_plays.size()) + 1});
          g_plays.reserve(g_plays.size() + 16);
          play = &g_plays.back();
          labels.push_back("play " + std::to_string(play->number) + " after its first seconds");
        } else if (!inPlay) {
          play = nullptr;
        }
        const bool warm = play != nullptr && play->frames >= settleFrames;
        if (warm) bench::AllocationSites::Begin(labels.back().c_str());
        const uint64_t news = bench::NewCount();
        const uint64_t mallocs = bench::MallocCount();
        scene.RunFrame(kDelta);
        const uint64_t newCount = bench::NewCount() - news;
        const uint64_t mallocCount = bench::MallocCount() - mallocs;
        bench::AllocationSites::End();
        if (play == nullptr) continue;
        if (const BallPool* pool = BallPool::Instance()) play->pooled = pool->pooledBalls().size();
        (warm ? play->news : play->settleNews) += newCount;
        (warm ? play->mallocs : play->settleMallocs) += mallocCount;
        ++play->frames;
      }
    }
    g_report = out.str();
    std::filesystem::remove_all(dir);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--seed=", 7) == 0) {
      g_options.seed = std::strtoull(argv[i] + 7, nullptr, 10);
    } else if (std::strncmp(argv[i], "--stages=", 9) == 0) {
      g_options.stages = std::atoi(argv[i] + 9);
    } else if (std::strncmp(argv[i], "--settle-seconds=", 17) == 0) {
      g_options.settleSeconds = std::atof(argv[i] + 17);
    } else {
      rest.push_back(argv[i]);
    }
  }
  g_plays.reserve(64);
  benchmark::RegisterBenchmark("GameStages", PlayStages)->Iterations(1)->Unit(benchmark::kMillisecond);
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%-4s | %-6s | %-23s | %-11s | %-36s | %s\n", "play", "frames", "first seconds new/malloc", "warm frames",
              "warm new/frame (in all), malloc/frame", "pool at the end");
  for (const Play& p : g_plays) {
    const double warm = p.warmFrames() > 0 ? p.warmFrames() : 1.0;
    std::printf("%-4d | %6d | %10llu / %10llu | %11d | %12.3f (%5llu), %13.3f | %zu\n", p.number, p.frames,
                static_cast<unsigned long long>(p.settleNews), static_cast<unsigned long long>(p.settleMallocs), p.warmFrames(),
                static_cast<double>(p.news) / warm, static_cast<unsigned long long>(p.news), static_cast<double>(p.mallocs) / warm, p.pooled);
  }
  std::printf("\n%s", g_report.c_str());
  bench::AllocationSites::Print(stderr);
  return 0;
}
