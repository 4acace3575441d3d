#include "startup.h"

#include <iostream>
#include <memory>

#include "demo_scene.h"
#include "engine/assets/assets.h"
#include "engine/core/scene.h"

#if TUMBIX_HAVE_GAME
#include "game/game_report.h"
#include "game/game_session.h"
#endif

namespace {

#if TUMBIX_HAVE_GAME
struct GameRun {
  explicit GameRun(const AppOptions& options)
      : report(std::cout), session(engine::Assets::Default(), {options.dataDir, options.stageFile, &report}) {
    session.BuildScene(scene);
  }
  GameReport report;
  GameSession session;
  engine::Scene scene;  // after the session, so it goes first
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
    auto owned = std::make_unique<GameRun>(options);
    GameRun& run = Keep(owned);
    const int stages = options.stages;
    return app.Run(run.scene, [&report = run.report, stages] { return stages > 0 && report.results() >= stages; });
  }
#endif
  auto owned = std::make_unique<engine::Scene>();
  engine::Scene& scene = Keep(owned);
  BuildDemoScene(scene, DemoSceneSettings{});
  return app.Run(scene);
}
