#include "startup.h"

#include <iostream>
#include <memory>
#include <random>

#include "demo_scene.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

#if TUMBIX_HAVE_GAME
#include "autoplay/autoplayer.h"
#include "game/game_report.h"
#include "game/game_session.h"
#if defined(__EMSCRIPTEN__)
#include "web/page_queries.h"
#endif
#endif

namespace {

#if TUMBIX_HAVE_GAME
uint64_t AutoplaySeed(const AppOptions& options) {
  if (options.seed) return *options.seed;
  const uint64_t seed = (static_cast<uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
  engine::log::Info("autoplay seed {} (--seed {} plays the same again)", seed, seed);
  return seed;
}

// Members go in reverse: the player first (it unhooks from the scene's input), then the scene,
// then the session.
struct GameRun {
  explicit GameRun(const AppOptions& options)
      : report(std::cout), session(engine::Assets::Default(), {options.dataDir, options.stageFile, &report, options.startStage}) {
    session.BuildScene(scene);
    if (options.autoplay) {
      player = std::make_unique<autoplay::Autoplayer>(scene, autoplay::AutoplayOptions{AutoplaySeed(options), !options.autoplayNoCut, options.frameRate > 0 ? options.frameRate : 60});
    }
  }
  GameReport report;
  GameSession session;
  engine::Scene scene;
  std::unique_ptr<autoplay::Autoplayer> player;
};
#endif

// In the browser the frames run after this call is gone (see Application::Run), so what they use
// is kept on the heap for the life of the page; elsewhere it goes when the run ends.
template <typename T>
T& Keep(std::unique_ptr<T>& run) {
#if defined(__EMSCRIPTEN__)
  return *run.release();
#else
  return *run;
#endif
}

}  // namespace

int RunStartScene(engine::Application& app, const AppOptions& options) {
#if TUMBIX_HAVE_GAME
  if (!options.demo) {
    std::unique_ptr<GameRun> owned;
    try {
      owned = std::make_unique<GameRun>(options);
    } catch (const StartStageError& e) {
      engine::log::Error("{}", e.what());
      return 2;  // a usage error: the folder's progress stays as it is
    }
    GameRun& run = Keep(owned);
#if defined(__EMSCRIPTEN__)
    web::SetQueriedScene(&run.scene);
#endif
    // A stage's result counts once its screen is left (next or continue pressed), so the
    // progress that button saves is in the store when the run ends.
    const int stages = options.stages;
    return app.Run(run.scene, [&report = run.report, stages] { return stages > 0 && report.closedResults() >= stages; });
  }
#endif
  auto owned = std::make_unique<engine::Scene>();
  engine::Scene& scene = Keep(owned);
  BuildDemoScene(scene, DemoSceneSettings{});
  return app.Run(scene);
}
