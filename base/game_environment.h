#pragma once
// What the game reaches of the platform. The application installs it before the scene is loaded
// (tests install an in-memory store and recording services); the game's components read it.

#include <string>

#include "engine/assets/prefab_ref.h"
#include "engine/prefs/platform_prefs.h"
#include "engine/services/analytics.h"

class GameReport;

// The platform the game runs on; iOS asks for tracking authorisation before analytics start.
enum class GamePlatform { Desktop, Android, IOS };

struct GameEnvironment {
  engine::PlatformPrefs* prefs = nullptr;  // where progress is saved
  engine::Services* services = nullptr;    // analytics and install attribution
  // The three per-build keys, from the build's settings (never from code).
  std::string preferenceKey;         // scrambles saved progress (16 ASCII letters)
  std::string preferenceDefaultKey;  // the scrambler's key until the game sets its own (8 letters)
  std::string attributionApiKey;     // the attribution service's key (32 capitals and digits)
  GamePlatform platform = GamePlatform::Desktop;
  // When set (--stage-file), the only stage template: every load, retry and next plays it.
  engine::PrefabRef stageTemplate;
  // When set (the executable), where stage starts and results are reported for scripts.
  GameReport* report = nullptr;

  // Installs `environment` for the process and puts the scrambled store back on the default key,
  // as a fresh start would. The pointed-to store and services must outlive their use.
  static void Install(const GameEnvironment& environment);
  // Removes the installed environment (tests, at their end).
  static void Uninstall();
  // The installed environment; std::logic_error when there is none.
  static const GameEnvironment& Current();
  static bool installed();
};
