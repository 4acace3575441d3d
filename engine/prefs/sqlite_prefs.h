#pragma once
// The desktop preference store: one SQLite database, <data dir>/prefs.sqlite, with the table
// prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL).
//
// Reads come from an in-memory copy, so they see every write at once. Writes wait in memory
// until Commit(), which writes all of them in one transaction: they are saved together or not
// at all. The frame loop commits at the end of every frame (PrefsCommitter).
//
// A database that cannot be read (damaged, not a database, wrong table) is reported in one line
// of the error log and moved aside as prefs.sqlite.unreadable-<time>, and a fresh one is started: the
// old file is kept for a look, never overwritten. If no database can be opened at all, the store
// keeps working in memory for this run and says so in the error log. No operation throws.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/prefs/platform_prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefs final : public PlatformPrefs {
 public:
  static constexpr const char* kFileName = "prefs.sqlite";

  // Opens or creates the database in `dataDirectory` (created when missing).
  explicit SqlitePrefs(const std::filesystem::path& dataDirectory);
  // Commits what is pending.
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  void SetString(std::string_view key, std::string_view value) override;
  std::string GetString(std::string_view key) const override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void Save() override { Commit(); }
  // One transaction with every change since the last commit. On failure the changes stay
  // pending (and are tried again on the next commit) and the error is logged.
  void Commit() override;

  const std::filesystem::path& file() const { return file_; }
  // False when no database could be opened and the store only lives in memory.
  bool persistent() const { return db_ != nullptr; }
  bool hasPendingChanges() const { return clearAll_ || !pending_.empty(); }
  // Where an unreadable database was moved at open, if one was.
  const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

 private:
  enum class OpenResult { Opened, Unreadable, Unavailable };
  OpenResult Open();
  bool LoadAll();        // the table into values_
  void Close();
  // Moves the file away and sets movedAside_; the reason when it cannot.
  std::string MoveAside();
  bool Execute(const char* sql);
  bool WritePending();

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  std::map<std::string, std::string, std::less<>> values_;
  // Changes since the last commit: a value to write, or nullopt to delete.
  std::map<std::string, std::optional<std::string>, std::less<>> pending_;
  bool clearAll_ = false;  // DeleteAll since the last commit: empty the table first
  bool failing_ = false;   // the last commit failed (logged once until one succeeds)
  std::optional<std::filesystem::path> movedAside_;
  std::string problem_;  // why the last Open failed
};

}  // namespace engine
