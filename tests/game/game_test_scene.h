#pragma once
// The game's fixture scene (tests/fixtures/game) loaded headless, with an in-memory preference
// store and recording services installed, stepped frame by frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/assets.h"
#include "engine/core/scene.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/prefs/platform_prefs.h"
#include "engine/services/recording_services.h"
#include "base/game_environment.h"
#include "base/game_status_enum.h"
#include "game/score_manager.h"
#include "game/tumbix_game_manager.h"

namespace game_test {

inline constexpr const char* kPreferenceKey = "TumbixTestKeyAbc";
inline constexpr const char* kDefaultKey = "qzwxecrv";
inline constexpr const char* kAttributionKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

inline std::string FixtureRoot() { return std::string(TUMBIX_FIXTURES_DIR) + "/game"; }

// The environment a test plays in; `prefs` defaults to an in-memory store.
inline GameEnvironment TestEnvironment(engine::PlatformPrefs& prefs, engine::Services& services) {
  GameEnvironment environment;
  environment.prefs = &prefs;
  environment.services = &services;
  environment.preferenceKey = kPreferenceKey;
  environment.preferenceDefaultKey = kDefaultKey;
  environment.attributionApiKey = kAttributionKey;
  return environment;
}

class GameTest : public ::testing::Test {
 protected:
  GameTest() : assets(FixtureRoot()) {}
  ~GameTest() override {
    scene.reset();
    GameEnvironment::Uninstall();
  }

  // Installs the environment (with `configure` applied) and loads the fixture scene; nothing has
  // run yet.
  template <class Configure>
  void Load(Configure&& configure) {
    GameEnvironment environment = TestEnvironment(*prefs, services);
    configure(environment);
    GameEnvironment::Install(environment);
    scene = std::make_unique<engine::Scene>();
    assets.LoadScene(*scene, "scene");
  }
  void Load() {
    Load([](GameEnvironment&) {});
  }

  // Runs frames until the status is `status`; false when it has not come within `maxFrames`.
  bool RunUntilStatus(GameStatusEnum status, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (manager().status() == status) return true;
      scene->RunFrame(1.0f / 60.0f);
    }
    return manager().status() == status;
  }

  TumbixGameManager& manager() const { return *scene->Find("GameManager")->GetComponent<TumbixGameManager>(); }
  ScoreManager& score() const { return *scene->Find("GameManager")->GetComponent<ScoreManager>(); }
  // The name of the stage in play ("" when none).
  std::string StageName() const {
    const StageManager* stage = manager().currentStageManager();
    return stage != nullptr ? stage->gameObject().name() : std::string();
  }
  size_t ProgressionCount() const { return services.Count("progression"); }
  // The last progression event as "Start Stage1".
  std::string LastProgression() const {
    auto events = services.EventsNamed("progression");
    return events.empty() ? std::string() : events.back().Get("status") + " " + events.back().Get("name");
  }

  engine::Assets assets;
  engine::MemoryPrefs memoryPrefs;
  engine::PlatformPrefs* prefs = &memoryPrefs;
  engine::RecordingServices services;
  std::unique_ptr<engine::Scene> scene;
};

}  // namespace game_test
