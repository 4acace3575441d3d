#include "startup.h"

#include <iostream>

#include "demo_scene.h"
#include "engine/assets/assets.h"
#include "engine/core/scene.h"

#if TUMBIX_HAVE_GAME
#include "game/game_report.h"
#include "game/game_session.h"
#endif

int RunStartScene(engine::Application& app, const AppOptions& options) {
#if TUMBIX_HAVE_GAME
  if (!options.demo) {
    GameReport report(std::cout);
    GameSession session(engine::Assets::Default(), {options.dataDir, options.stageFile, &report});
    engine::Scene scene;  // after the session, so it goes first
    session.BuildScene(scene);
    return app.Run(scene, [&] { return options.stages > 0 && report.results() >= options.stages; });
  }
#endif
  engine::Scene scene;
  BuildDemoScene(scene, DemoSceneSettings{});
  return app.Run(scene);
}
