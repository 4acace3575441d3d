// Prints the browser build's saved progress of a device that has played N stages: the desktop
// game is played to its start screen and moved on N stages in a headless scene, and the entries
// it saved (scrambled, in its SQLite store) are printed as the text the browser keeps in
// localStorage. The browser test plants it to check that the page reads the saved stage number.
//
//   web_saved_progress ASSETS_DIR N

#include <sqlite3.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/prefs/snapshot_prefs.h"
#include "engine/prefs/sqlite_prefs.h"
#include "game/game_session.h"
#include "game/tumbix_game_manager.h"
#include "tests/support/temp_dir.h"

namespace {

bool PlayToStartScreen(engine::Scene& scene) {
  for (int i = 0; i < 2000; ++i) {
    const TumbixGameManager* manager = scene.FindObjectOfType<TumbixGameManager>();
    if (manager != nullptr && manager->status() == GameStatusEnum::StartUI) return true;
    scene.RunFrame(1.0f / 60.0f);
  }
  return false;
}

std::map<std::string, std::string, std::less<>> ReadEntries(const std::filesystem::path& file) {
  std::map<std::string, std::string, std::less<>> entries;
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr) == SQLITE_OK) {
    while (sqlite3_step(select) == SQLITE_ROW) {
      entries.emplace(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                      reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
    }
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: web_saved_progress ASSETS_DIR STAGES\n";
    return 2;
  }
  engine::log::SetMinimumLevel(engine::log::Level::Error);
  engine::Assets assets{std::filesystem::path(argv[1])};
  const int stages = std::atoi(argv[2]);
  testing_support::TempDir data("tumbix-web-progress");
  {
    GameSession session(assets, {data.path(), {}});
    engine::Scene scene;
    session.BuildScene(scene);
    if (!PlayToStartScreen(scene)) return 1;
    for (int i = 0; i < stages; ++i) {
      scene.FindObjectOfType<TumbixGameManager>()->NextStage();
      if (!PlayToStartScreen(scene)) return 1;
    }
  }  // the store commits as it closes
  const auto entries = ReadEntries(data / engine::SqlitePrefs::kFileName);
  if (entries.empty()) return 1;
  std::cout << engine::SnapshotPrefs::Encode(entries) << "\n";
  return 0;
}
