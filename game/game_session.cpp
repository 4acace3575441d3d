#include "game/game_session.h"

#include <system_error>

#include "engine/assets/asset_error.h"
#include "engine/assets/settings.h"
#include "engine/core/log.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/device_prefs.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/prefs/prefs_committer.h"
#include "engine/tween/tween.h"
#include "save/encrypted_prefs.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

GameSession::GameSession(engine::Assets& assets, const GameSessionOptions& options)
    : assets_(assets), dataDir_(options.dataDir.empty() ? engine::DefaultDataDirectory() : options.dataDir) {
  const engine::BuildSettings settings = engine::BuildSettings::Load(assets);
  GameEnvironment environment;
  if (!options.stageFile.empty()) environment.stageTemplate = LoadStageFile(assets, options.stageFile);
  environment.report = options.report;
  std::error_code folderError;
  std::filesystem::create_directories(dataDir_, folderError);
  if (folderError) {
    // Said once, here: the store and the event log would each say it again.
    engine::log::Error("cannot create the data folder {} ({}): progress and events are kept in memory only for this run",
                       dataDir_.string(), folderError.message());
    prefs_ = std::make_unique<engine::MemoryPrefs>();
    services_ = std::make_unique<engine::LocalServices>(std::filesystem::path());
  } else {
    prefs_ = engine::OpenDevicePrefs(dataDir_);
    services_ = std::make_unique<engine::LocalServices>(dataDir_);
  }
  environment.prefs = prefs_.get();
  environment.services = services_.get();
  environment.preferenceKey = settings.preferenceKey;
  environment.preferenceDefaultKey = settings.preferenceDefaultKey;
  environment.attributionApiKey = settings.attributionApiKey;
  environment.platform = CurrentGamePlatform();
  GameEnvironment::Install(environment);
  if (options.startStage) {
    try {
      SaveStartStage(*options.startStage);
    } catch (...) {
      GameEnvironment::Uninstall();
      throw;
    }
  }
}

void GameSession::SaveStartStage(int stageNo) {
  // The entry the game manager reads at start, scrambled with the game's key as it writes it.
  constexpr const char* kStageNoKey = "stageNo";
  EncryptedPrefs::SetKey(GameEnvironment::Current().preferenceKey);
  if (EncryptedPrefs::HasKey(kStageNoKey)) {
    throw StartStageError("--start-stage needs a fresh data folder: " + dataDir_.string() + " already holds progress at stage " +
                          std::to_string(EncryptedPrefs::GetInt(kStageNoKey)));
  }
  EncryptedPrefs::SetInt(kStageNoKey, stageNo);
  EncryptedPrefs::Save();
  const GameEnvironment environment = GameEnvironment::Current();
  GameEnvironment::Install(environment);  // back on the default key, as a fresh start is
}

// The store commits what is pending as it closes.
GameSession::~GameSession() { GameEnvironment::Uninstall(); }

void GameSession::BuildScene(engine::Scene& scene) {
  scene.System<engine::PrefsCommitter>().SetPrefs(prefs_.get());
  // Made with the scene, with its spare states, rather than at the first tween of play.
  scene.System<engine::TweenManager>();
  assets_.LoadScene(scene, "scene");
}

engine::PrefabRef LoadStageFile(engine::Assets& assets, const std::filesystem::path& file) {
  return assets.LoadPrefabFile(file);
}

GamePlatform CurrentGamePlatform() {
#if defined(__ANDROID__)
  return GamePlatform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
  return GamePlatform::IOS;
#else
  return GamePlatform::Desktop;
#endif
}
