#include "startup.h"

#include "demo_scene.h"

void BuildStartScene(engine::Scene& scene, const AppOptions& options) {
  // The game's start-up takes over here once it is written (without --demo, when the game is
  // linked: TUMBIX_HAVE_GAME); until then every run shows the demo scene.
  (void)options;
  BuildDemoScene(scene, DemoSceneSettings{});
}
