/*
 * Reads three saved entries through EncryptedPrefs and writes them as one JSON line. The build
 * settings supply the keys, the SQLite store supplies the raw values, and AttachedStore joins the
 * two for the length of the call.
 */
#include "progress/saved_progress.h"

#include <exception>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/assets/settings.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/sqlite_prefs.h"
#include "save/encrypted_prefs.h"
#include "save/prefs_errors.h"

namespace {

// Detaches the scrambled store on every way out.
struct AttachedStore {
  // Keeps a pointer to the store in use, so declare this object after the store: it is then
  // destroyed, and detached, first.
  AttachedStore(engine::PlatformPrefs& store, const engine::BuildSettings& settings) {
    EncryptedPrefs::Attach(&store, settings.preferenceDefaultKey);
    EncryptedPrefs::SetKey(settings.preferenceKey);
  }
  ~AttachedStore() { EncryptedPrefs::Detach(); }
};

}  // namespace

int PrintSavedProgress(const std::string& dataDir) {
  const engine::BuildSettings settings = engine::BuildSettings::Load(engine::Assets::Default());
  const std::filesystem::path folder = dataDir.empty() ? engine::DefaultDataDirectory() : std::filesystem::path(dataDir);
  // Opened as the game opens it, so a journal left by a killed run is rolled back as it would be.
  engine::SqlitePrefs store(folder);
  // Tested before any entry is read, so a bad store puts nothing on standard output.
  if (!store.persistent() || store.movedAside()) {
    std::cerr << "the saved progress in " << folder.string() << " cannot be read (see the lines above)\n";
    return 1;
  }
  AttachedStore attached(store, settings);
  nlohmann::json progress;
  bool readable = true;
  // An unsaved entry and an undecodable one both print as null; only the latter clears readable
  // and turns the exit status to 1.
  auto read = [&](const char* name, auto get) {
    try {
      progress[name] = EncryptedPrefs::HasKey(name) ? nlohmann::json(get(name)) : nlohmann::json(nullptr);
    } catch (const SavedValueError& e) {
      std::cerr << "saved entry \"" << name << "\" cannot be read: " << e.what() << "\n";
      progress[name] = nullptr;
      readable = false;
    }
  };
  read("stageNo", [](const char* name) { return EncryptedPrefs::GetInt(name); });
  read("bestScore", [](const char* name) { return EncryptedPrefs::GetInt(name); });
  read("contentPositionY", [](const char* name) { return EncryptedPrefs::GetFloat(name); });
  std::cout << progress.dump() << std::endl;
  return readable ? 0 : 1;
}
