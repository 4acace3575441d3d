#pragma once
// One run of the game on this device, for the executable: the saved progress and the event log in
// the data folder, the build's keys from the settings, the environment the game's components
// read, and the game's scene with its store committed at every frame end.
//
//   engine::Assets& assets = engine::Assets::Default();
//   GameSession session(assets, {options.dataDir, options.stageFile});
//   engine::Scene scene;              // after the session: it goes first
//   session.BuildScene(scene);
//   app.Run(scene);

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/assets/assets.h"
#include "engine/assets/prefab_ref.h"
#include "engine/core/scene.h"
#include "engine/prefs/platform_prefs.h"
#include "engine/services/local_services.h"
#include "base/game_environment.h"
#include "game/game_report.h"

struct GameSessionOptions {
  std::filesystem::path dataDir;    // --data-dir; empty: the platform's data folder
  std::filesystem::path stageFile;  // --stage-file; empty: the scene's stage templates
  GameReport* report = nullptr;     // the executable's report on standard output
  // --start-stage: the zero-based stage number a fresh data folder starts at.
  std::optional<int> startStage = std::nullopt;
};

// --start-stage given for a data folder that already holds progress (which it would overwrite).
class StartStageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameSession {
 public:
  // Opens the store and the event log (creating the folder), reads the settings and the stage
  // file and installs the environment; with a start stage, saves it as the progress to start
  // from. AssetError for bad settings or a bad stage file, StartStageError for a start stage on
  // a folder with progress.
  GameSession(engine::Assets& assets, const GameSessionOptions& options);
  // Saves what is pending and uninstalls the environment.
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Builds the game's scene ("scene") into `scene` and commits the store at its frame ends.
  void BuildScene(engine::Scene& scene);

  const std::filesystem::path& dataDir() const { return dataDir_; }
  engine::PlatformPrefs& prefs() { return *prefs_; }
  engine::LocalServices& services() { return *services_; }

 private:
  void SaveStartStage(int stageNo);

  engine::Assets& assets_;
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::PlatformPrefs> prefs_;
  std::unique_ptr<engine::LocalServices> services_;
};

// A stage file as a template, anywhere on disk; the assets it names resolve in the asset folder.
// AssetError when it does not load.
engine::PrefabRef LoadStageFile(engine::Assets& assets, const std::filesystem::path& file);

// The platform this build runs on.
GamePlatform CurrentGamePlatform();
