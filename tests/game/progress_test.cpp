// Saved progress on the desktop store: a SQLite file committed at the end of every frame.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/prefs/prefs_committer.h"
#include "engine/prefs/sqlite_prefs.h"
#include "game_test_scene.h"
#include "tests/support/temp_dir.h"

namespace {

// Every row of the store's file, read through a connection of its own.
std::map<std::string, std::string> Rows(const std::filesystem::path& file) {
  // A separate read-only connection sees only what has been committed, which lets the tests tell
  // pending entries from written ones. Preparing the query also requires the prefs table to exist,
  // even while it has no rows and the returned map is empty.
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* select = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr), SQLITE_OK);
  while (sqlite3_step(select) == SQLITE_ROW) {
    rows[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
        reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return rows;
}

// An empty string is rejected explicitly, because the search alone would find no offending
// character in it and accept it.
bool AllDigits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

class ProgressTest : public game_test::GameTest {
 protected:
  // One run of the game on the data folder: the store, its frame-end commits, the scene.
  void StartRun() {
    sqlite = std::make_unique<engine::SqlitePrefs>(dataDir.path());
    // Load builds the environment from this pointer, so it must be switched from the in-memory
    // store to the SQLite one first.
    prefs = sqlite.get();
    Load();
    // The committer belongs to the scene that Load has just created, so it can only be given the
    // store afterwards.
    scene->System<engine::PrefsCommitter>().SetPrefs(sqlite.get());
  }
  void EndRun() {
    // The scene goes first because its committer and the installed environment still point at the
    // store.
    scene.reset();
    sqlite.reset();
  }
  std::filesystem::path file() const { return dataDir / engine::SqlitePrefs::kFileName; }

  testing_support::TempDir dataDir;
  std::unique_ptr<engine::SqlitePrefs> sqlite;
};

TEST_F(ProgressTest, AfterTwoNextStagesTheNextRunStartsAtLevelThree) {
  StartRun();
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  for (int i = 0; i < 2; ++i) {
    manager().NextStage();
    ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  }
  EndRun();

  const auto rows = Rows(file());
  ASSERT_EQ(rows.size(), 3u);
  std::set<size_t> keyLengths;
  for (const auto& [key, value] : rows) {
    EXPECT_TRUE(AllDigits(key)) << key;
    EXPECT_TRUE(AllDigits(value)) << value;
    EXPECT_EQ(value.size() % 3, 0u);
    keyLengths.insert(key.size());
  }
  // The lengths fit three digits for each character of a name: stageNo has 7 and gives 21,
  // bestScore has 9 and gives 27, contentPositionY has 16 and gives 48.
  EXPECT_EQ(keyLengths, (std::set<size_t>{21, 27, 48}));
  const std::string raw = testing_support::ReadFile(file());
  for (const char* name : {"stageNo", "bestScore", "contentPositionY"}) {
    EXPECT_EQ(raw.find(name), std::string::npos) << name << " is readable in the file";
  }

  // The recording services outlive a run, so the first run's events are dropped before the second
  // one is judged.
  services.Clear();
  StartRun();
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  // The stored number counts from zero and the level from one, so 2 is shown as level 3.
  EXPECT_EQ(manager().stageNo(), 2);
  EXPECT_EQ(score().StageLv(), 3);
  EXPECT_EQ(StageName(), "Stage3");
  EXPECT_EQ(LastProgression(), "Start Stage3");
}

TEST_F(ProgressTest, TheThreeEntriesOfANextStageReachTheFileTogether) {
  StartRun();
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  score().SetBestRubyScore(77);
  // Reaching the start screen only reads the entries; it must not write defaults.
  ASSERT_TRUE(Rows(file()).empty());

  manager().NextStage();
  EXPECT_TRUE(Rows(file()).empty()) << "nothing is written before the frame ends";
  scene->RunFrame(1.0f / 60.0f);
  EXPECT_EQ(Rows(file()).size(), 3u) << "all three in the frame's one commit";

  // A second next stage replaces all three together as well.
  const auto first = Rows(file());
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  score().SetBestRubyScore(78);
  manager().NextStage();
  EXPECT_EQ(Rows(file()), first);
  scene->RunFrame(1.0f / 60.0f);
  const auto second = Rows(file());
  ASSERT_EQ(second.size(), 3u);
  size_t changed = 0;
  // Looking up with at() throws if a key is new, so this also proves that the same three keys were
  // replaced in place. Here stageNo goes from 1 to 2 and bestScore from 77 to 78.
  for (const auto& [key, value] : second) changed += first.at(key) != value ? 1 : 0;
  EXPECT_EQ(changed, 2u) << "stageNo and bestScore changed, the ranking position stayed";
}

}  // namespace
