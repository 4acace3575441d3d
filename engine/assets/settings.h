#pragma once
// The per-build settings: assets/settings.json, each value replaceable from the environment.
//
//   preferenceKey         16 ASCII letters          TUMBIX_PREFS_KEY
//   preferenceDefaultKey  8 lower-case letters      TUMBIX_PREFS_DEFAULT_KEY
//   attributionApiKey     32 capital letters/digits TUMBIX_ATTRIBUTION_KEY
//
// These are keys: no message, log line or file written by the engine ever shows their values.
// A missing value or one of the wrong form is an AssetError naming the setting (and the variable
// it came from), at start.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/assets/load_context.h"

namespace engine {

class Assets;

struct BuildSettings {
  std::string preferenceKey;
  std::string preferenceDefaultKey;
  std::string attributionApiKey;

  // Looks an environment variable up; nullopt when it is not set (or set to "").
  using Environment = std::function<std::optional<std::string>(const char* name)>;
  static std::optional<std::string> ProcessEnvironment(const char* name);

  // From the "settings" asset of `assets`.
  static BuildSettings Load(Assets& assets, const Environment& environment = ProcessEnvironment);
  // From a parsed settings document; `file` names it in messages.
  static BuildSettings FromJson(const Json& document, const std::string& file,
                                const Environment& environment = ProcessEnvironment);
};

}  // namespace engine
