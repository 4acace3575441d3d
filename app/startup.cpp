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
#endif

namespace {

#if TUMBIX_HAVE_GAME
uint64_t AutoplaySeed(const AppOptions& options) {
  if (options.seed) return *options.seed;
  const uint64_t seed = (static_cast<uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
  engine::log::Debug("autoplay seed {} (--seed {} plays the same again)", seed, seed);
  return seed;
}

int RunGame(engine::Application& app, const AppOptions& options) {
  GameReport report(std::cout);
  GameSessionOptions sessionOptions{options.dataDir, options.stageFile, &report, options.startStage};
  std::unique_ptr<GameSession> opened;
  try {
    opened = std::make_unique<GameSession>(engine::Assets::Default(), sessionOptions);
  } catch (const StartStageError& e) {
    engine::log::Error("{}", e.what());
    return 2;  // a usage error: the folder's progress stays as it is
  }
  GameSession& session = *opened;
  engine::Scene scene;  // after the session, so it goes first
  session.BuildScene(scene);
  std::unique_ptr<autoplay::Autoplayer> player;  // after the scene, so it goes first
  if (options.autoplay) {
    player = std::make_unique<autoplay::Autoplayer>(scene, autoplay::AutoplayOptions{AutoplaySeed(options), !options.autoplayNoCut});
  }
  // A stage's result counts once its screen is left (next or continue pressed), so the progress
  // that button saves is in the store when the run ends.
  return app.Run(scene, [&] { return options.stages > 0 && report.closedResults() >= options.stages; });
}
#endif

}  // namespace

int RunStartScene(engine::Application& app, const AppOptions& options) {
#if TUMBIX_HAVE_GAME
  if (!options.demo) return RunGame(app, options);
#endif
  engine::Scene scene;
  BuildDemoScene(scene, DemoSceneSettings{});
  return app.Run(scene);
}
