// The preference stores: the shared contract, saving by frames, surviving crashes and damage.

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/prefs/prefs_committer.h"
#include "engine/prefs/sqlite_prefs.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::MemoryPrefs;
using engine::PlatformPrefs;
using engine::SqlitePrefs;
using testing_support::TempDir;

std::filesystem::path DatabaseOf(const TempDir& dir) { return dir / SqlitePrefs::kFileName; }

// Runs `body` in a child process; `body` ends with _exit(0), dying without any cleanup (no
// destructor, no commit) as a crash would.
void InCrashingChild(const std::function<void()>& body) {
  // The database is opened inside the child, after the fork, because an SQLite connection must not
  // be carried across a fork.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    body();
    _exit(1);  // body returned: its destructors ran, which is no crash
  }
  int status = 0;
  // Waiting reaps the child, so by the time the caller reopens the database the other process has
  // ended and its file locks are gone. A child that fell out of `body` reports 1, and one killed
  // by a signal fails WIFEXITED.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The contract both stores keep.
struct StoreKind {
  // Becomes the suffix of the generated test names, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  std::function<std::unique_ptr<PlatformPrefs>(const TempDir&)> make;
};

class PrefsContract : public ::testing::TestWithParam<StoreKind> {
 protected:
  // Declared before `prefs`, whose initializer uses it. Destruction runs in reverse, so the store
  // closes before its folder goes.
  TempDir dir;
  std::unique_ptr<PlatformPrefs> prefs = GetParam().make(dir);
};

TEST_P(PrefsContract, ReadsSeeWritesAtOnce) {
  EXPECT_FALSE(prefs->HasKey("stageNo"));
  // A missing key reads as an empty string, the same as a stored empty value; only HasKey tells
  // the two apart.
  EXPECT_EQ(prefs->GetString("stageNo"), "");
  prefs->SetString("stageNo", "001002");
  EXPECT_TRUE(prefs->HasKey("stageNo"));
  EXPECT_EQ(prefs->GetString("stageNo"), "001002");
  prefs->SetString("stageNo", "003");
  EXPECT_EQ(prefs->GetString("stageNo"), "003");
  prefs->SetString("empty", "");
  EXPECT_TRUE(prefs->HasKey("empty"));  // an empty value is still an entry
  EXPECT_EQ(prefs->GetString("empty"), "");
}

TEST_P(PrefsContract, DeletesOneOrAll) {
  prefs->SetString("a", "1");
  prefs->SetString("b", "2");
  // Committing here makes the deletions below act on stored entries, not just on writes still
  // pending.
  prefs->Commit();
  prefs->DeleteKey("a");
  prefs->DeleteKey("never there");
  EXPECT_FALSE(prefs->HasKey("a"));
  EXPECT_EQ(prefs->GetString("b"), "2");
  prefs->DeleteAll();
  EXPECT_FALSE(prefs->HasKey("b"));
  prefs->SetString("c", "3");  // written after DeleteAll in the same frame: kept
  EXPECT_EQ(prefs->GetString("c"), "3");
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PrefsContract,
    ::testing::Values(StoreKind{"Memory", [](const TempDir&) { return std::make_unique<MemoryPrefs>(); }},
                      StoreKind{"Sqlite", [](const TempDir& d) { return std::make_unique<SqlitePrefs>(d.path()); }}),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

TEST(SqlitePrefs, EntriesOfOneFrameSurviveAReopenTogether) {
  TempDir dir;
  {
    SqlitePrefs prefs(dir.path());
    engine::Scene scene;
    // The committer holds a plain pointer to the store. `prefs` is declared before `scene` so that
    // it outlives the scene.
    scene.System<engine::PrefsCommitter>().SetPrefs(&prefs);
    prefs.SetString("stageNo", "002");
    prefs.SetString("bestScore", "150");
    EXPECT_TRUE(prefs.hasPendingChanges());
    // No explicit Commit is made: the end of the frame is what writes both entries.
    scene.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(prefs.hasPendingChanges());
    // A crash now must not lose them: read the file with a second connection.
    SqlitePrefs other(dir.path());
    EXPECT_EQ(other.GetString("stageNo"), "002");
    EXPECT_EQ(other.GetString("bestScore"), "150");
  }
  SqlitePrefs reopened(dir.path());
  EXPECT_TRUE(reopened.persistent());
  EXPECT_EQ(reopened.GetString("stageNo"), "002");
  EXPECT_EQ(reopened.GetString("bestScore"), "150");
}

TEST(SqlitePrefs, ACrashLosesAtMostTheFrameInProgress) {
  TempDir dir;
  InCrashingChild([&] {
    SqlitePrefs prefs(dir.path());
    engine::Scene scene;
    scene.System<engine::PrefsCommitter>().SetPrefs(&prefs);
    prefs.SetString("stageNo", "001");
    prefs.SetString("bestScore", "10");
    scene.RunFrame(1.0f / 60.0f);  // committed
    prefs.SetString("stageNo", "002");  // the frame in progress when the process dies
    prefs.SetString("bestScore", "20");
    prefs.DeleteKey("contentPositionY");
    _exit(0);
  });
  SqlitePrefs reopened(dir.path());
  // Both values must come from the same frame: 001 with 10. A mix such as 001 with 20 would mean
  // the writes of one frame can be torn apart.
  EXPECT_EQ(reopened.GetString("stageNo"), "001");
  EXPECT_EQ(reopened.GetString("bestScore"), "10");
}

TEST(SqlitePrefs, DeletionsArePersistedToo) {
  TempDir dir;
  {
    SqlitePrefs prefs(dir.path());
    prefs.SetString("a", "1");
    prefs.SetString("b", "2");
    prefs.SetString("c", "3");
    // Committed separately from the deletion, so that DeleteKey has to remove an entry already in
    // the file and not merely cancel a pending write.
    prefs.Commit();
    prefs.DeleteKey("a");
    prefs.Commit();
  }
  {
    SqlitePrefs prefs(dir.path());
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetString("b"), "2");
    // The order within one batch matters: the deletion must reach b and c from the earlier
    // session, yet spare d, which is written after it.
    prefs.DeleteAll();
    prefs.SetString("d", "4");
    prefs.Save();
  }
  SqlitePrefs prefs(dir.path());
  EXPECT_FALSE(prefs.HasKey("b"));
  EXPECT_FALSE(prefs.HasKey("c"));
  EXPECT_EQ(prefs.GetString("d"), "4");
}

TEST(SqlitePrefs, KeysAndValuesAreStoredLiterally) {
  // Each key would go wrong under some shortcut: quotes and SQL text if pasted into a statement, %
  // and _ if matched as a pattern, the embedded nul if treated as a C string. That last one needs
  // its explicit length of 10, since the constructor without a length would stop after 3
  // characters.
  const std::string keys[] = {
      "it's",
      "\"quoted\"",
      "'); DROP TABLE prefs; --",
      "key = ?1 OR 1=1",
      "%_*",
      "with space\tand tab\nand newline",
      "\xe3\x83\x9c\xe3\x83\x88\xe3\x83\xab",  // not ASCII
      std::string("nul\0inside", 10),
      "",
  };
  TempDir dir;
  {
    SqlitePrefs prefs(dir.path());
    // The value repeats its key, so a row returned for the wrong key shows up as a mismatch, and
    // values undergo the same awkward characters.
    for (const std::string& key : keys) prefs.SetString(key, key + "|value'\"");
    prefs.Commit();
  }
  SqlitePrefs prefs(dir.path());
  EXPECT_TRUE(prefs.persistent());
  for (const std::string& key : keys) {
    EXPECT_EQ(prefs.GetString(key), key + "|value'\"") << key;
  }
  // "it" is a prefix of the stored "it's", and "%" as a pattern would match any key; neither was
  // stored itself.
  EXPECT_FALSE(prefs.HasKey("it"));  // no prefix match, no pattern match
  EXPECT_FALSE(prefs.HasKey("%"));
  EXPECT_FALSE(prefs.movedAside());
}

struct Damage {
  const char* name;
  // Called while no store has the file open, so the change cannot mix with a live connection.
  std::function<void(const std::filesystem::path& file)> apply;
};

class DamagedDatabase : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedDatabase, IsMovedAsideWithAnErrorAndTheGameGoesOn) {
  TempDir dir;
  {
    SqlitePrefs prefs(dir.path());
    prefs.SetString("stageNo", "005");
    prefs.Commit();
  }
  GetParam().apply(DatabaseOf(dir));
  // Taken after the damage, to compare byte for byte with the file that was moved aside.
  const std::string damaged = testing_support::ReadFile(DatabaseOf(dir));

  // Must exist before the store is constructed, because opening the database is what logs the
  // error.
  engine::log::LogCapture errors;
  // Lives outside the block so that the path is still there once the store has closed.
  std::optional<std::filesystem::path> moved;
  {
    SqlitePrefs prefs(dir.path());
    EXPECT_TRUE(errors.Contains("preference database")) << (errors.lines().empty() ? "" : errors.lines()[0]);
    EXPECT_TRUE(errors.Contains("unreadable"));
    EXPECT_EQ(errors.lines().size(), 1u);  // what, why and what now, in one line
    EXPECT_TRUE(prefs.persistent());
    EXPECT_FALSE(prefs.HasKey("stageNo"));  // fresh preferences
    // An ASSERT, because the optional is dereferenced just below.
    ASSERT_TRUE(prefs.movedAside());
    moved = prefs.movedAside();
    EXPECT_EQ(moved->parent_path(), dir.path());
    // rfind with position 0 can match only at the start, so 0 means "begins with"; otherwise it
    // returns npos.
    EXPECT_EQ(moved->filename().string().rfind("prefs.sqlite.unreadable-", 0), 0u) << *moved;
    prefs.SetString("stageNo", "001");
    prefs.Commit();
  }
  // The damaged file is kept as it was, and the fresh database works.
  EXPECT_EQ(testing_support::ReadFile(*moved), damaged);
  SqlitePrefs reopened(dir.path());
  EXPECT_EQ(reopened.GetString("stageNo"), "001");
  // The replacement opens normally, so damage is handled once and not at each start.
  EXPECT_FALSE(reopened.movedAside());
}

// Replaces bytes in place and leaves the file's length alone. The range must lie inside the file:
// 600 bytes at offset 4096 need at least 4696. A failed ASSERT returns from this helper only, not
// from the calling test.
void Overwrite(const std::filesystem::path& file, size_t offset, const std::string& bytes) {
  std::string content = testing_support::ReadFile(file);
  ASSERT_GE(content.size(), offset + bytes.size());
  content.replace(offset, bytes.size(), bytes);
  testing_support::WriteFile(file, content);
}

// Changes the file through a connection of its own, bypassing the store.
void Execute(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The damage ranges from obvious to subtle. Plain text lacks the SQLite header; the noise leaves
// the first 4096 bytes intact, header included; the truncation cuts the file 100 bytes into what
// follows them.
INSTANTIATE_TEST_SUITE_P(
    Prefs, DamagedDatabase,
    ::testing::Values(
        Damage{"NotADatabase", [](const std::filesystem::path& f) { testing_support::WriteFile(f, "stageNo=005\n"); }},
        Damage{"DamagedPages",
               [](const std::filesystem::path& f) {
                 // Page 2 holds the table; fill it with noise past its header.
                 Overwrite(f, 4096, std::string(600, '\x5a'));
               }},
        Damage{"TruncatedFile",
               [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 4096 + 100); }},
        Damage{"TableOfAnotherShape",
               [](const std::filesystem::path& f) {
                 // The result is a sound SQLite file, so only its columns reveal that the store
                 // cannot use it.
                 Execute(f, "DROP TABLE prefs; CREATE TABLE prefs(name TEXT, content BLOB);");
               }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(SqlitePrefs, WithoutAUsableFolderItKeepsPreferencesInMemory) {
  TempDir dir;
  // A regular file occupies the path given as the folder, so no database can be created beneath
  // it.
  testing_support::WriteFile(dir / "blocker", "a file where the data folder should be");
  engine::log::LogCapture errors;
  SqlitePrefs prefs(dir / "blocker");
  EXPECT_FALSE(prefs.persistent());
  EXPECT_TRUE(errors.Contains("in memory only"));
  EXPECT_EQ(errors.lines().size(), 1u);
  prefs.SetString("stageNo", "004");
  // Committing without a file must neither fail nor drop the entry, which is read back next.
  prefs.Commit();
  EXPECT_EQ(prefs.GetString("stageNo"), "004");
  EXPECT_EQ(testing_support::ReadFile(dir / "blocker"), "a file where the data folder should be");
}

TEST(PrefsCommitter, CommitsAtFrameEndAndOnPause) {
  MemoryPrefs prefs;
  engine::Scene scene;
  engine::PrefsCommitter& committer = scene.System<engine::PrefsCommitter>();
  scene.RunFrame(1.0f / 60.0f);  // no store yet: nothing to do
  committer.SetPrefs(&prefs);
  EXPECT_EQ(committer.prefs(), &prefs);

  prefs.SetString("a", "1");
  prefs.SetString("b", "2");
  // Reads see a write at once, but committed() shows only what a commit has taken over.
  EXPECT_TRUE(prefs.committed().empty());
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(prefs.commitCount(), 1);
  EXPECT_EQ(prefs.committed().at("a"), "1");
  EXPECT_EQ(prefs.committed().at("b"), "2");
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(prefs.commitCount(), 1);  // nothing new

  prefs.SetString("a", "3");
  // Pausing commits immediately, without waiting for a frame to end, so the count goes from 1 to
  // 2.
  scene.SendApplicationPause(true);
  EXPECT_EQ(prefs.commitCount(), 2);
  EXPECT_EQ(prefs.committed().at("a"), "3");
  prefs.SetString("a", "4");
  scene.SendApplicationPause(false);  // resuming saves nothing by itself
  EXPECT_EQ(prefs.committed().at("a"), "3");
}

TEST(DataDirectory, FollowsXdgThenHome) {
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied because setenv and unsetenv may invalidate the pointers from getenv. Afterwards the
  // pointers serve only to tell whether each variable was set.
  std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";

  setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(engine::DefaultDataDirectory(), "/tmp/xdg/tumbix");
  // A relative path counts as no setting at all, so the lookup falls through to HOME.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(engine::DefaultDataDirectory(), "/home/player/.local/share/tumbix");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(engine::DefaultDataDirectory(), "/home/player/.local/share/tumbix");
  unsetenv("HOME");
  EXPECT_THROW(engine::DefaultDataDirectory(), std::runtime_error);

  // The environment is shared by the whole process, so later tests would see these changes. A
  // variable that was unset is unset again, not left as an empty string.
  savedXdg ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
