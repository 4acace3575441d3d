// Start-up: from process start to the first frame of the start screen (StartUI).
//
// InProcess: the session (store, event log, settings), the game's scene and the frames up to the
// first StartUI frame, in this process: what the executable does after it has been loaded. It
// also counts those frames.
// Process/headless and Process/window: the real executable, `tumbix --headless --frames F` and
// `tumbix --frames F --no-vsync` with F that count, from the spawn to its exit (so the figure
// holds its shutdown too: an upper bound). The window needs a display (DISPLAY, e.g. a running
// Xvfb); without one that case is skipped. The budget is 300 ms headless.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/scene.h"
#include "game/game_session.h"
#include "game/tumbix_game_manager.h"

extern char** environ;

namespace {

int g_framesToStartUI = 0;

std::filesystem::path TempDir() {
  char dir[] = "/tmp/tumbix-startup-XXXXXX";
  if (mkdtemp(dir) == nullptr) throw std::runtime_error("no temporary folder");
  return dir;
}

void Percentiles(benchmark::State& state, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

void InProcess(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    const std::filesystem::path dataDir = TempDir();
    const auto start = std::chrono::steady_clock::now();
    {
      engine::Assets assets(std::string(TUMBIX_SOURCE_DIR) + "/assets");
      GameSession session(assets, {dataDir, {}});
      engine::Scene scene;
      session.BuildScene(scene);
      TumbixGameManager* game = scene.FindObjectOfType<TumbixGameManager>();
      int frames = 0;
      while (game->status() != GameStatusEnum::StartUI && frames < 6000) {
        scene.RunFrame(1.0f / 60.0f);
        ++frames;
      }
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      g_framesToStartUI = frames;
    }
    std::filesystem::remove_all(dataDir);
  }
  Percentiles(state, ms);
  state.counters["frames"] = g_framesToStartUI;
}

// Runs the executable with `args` and waits for it; the wall time in milliseconds.
double RunExecutable(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
  return ms;
}

void Process(benchmark::State& state, bool window) {
  if (window && std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no DISPLAY: start Xvfb and set DISPLAY to time the window");
    return;
  }
  const int frames = std::max(1, g_framesToStartUI);
  std::vector<double> ms;
  for (auto _ : state) {
    const std::filesystem::path dataDir = TempDir();
    std::vector<std::string> args = {TUMBIX_EXECUTABLE, "--frames", std::to_string(frames), "--data-dir", dataDir.string()};
    if (window) {
      args.push_back("--no-vsync");
    } else {
      args.push_back("--headless");
    }
    try {
      ms.push_back(RunExecutable(args));
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      std::filesystem::remove_all(dataDir);
      return;
    }
    std::filesystem::remove_all(dataDir);
  }
  Percentiles(state, ms);
  state.counters["frames"] = frames;
}

}  // namespace

BENCHMARK(InProcess)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Process, headless, false)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Process, window, true)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
