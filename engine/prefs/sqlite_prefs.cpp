/*
 * Serves reads from a map loaded at open and saves changes through two prepared statements in one
 * transaction. Open checks the file, prepares the statements and loads the table; on Unreadable
 * the constructor moves the file aside and tries once more, otherwise it carries on without a
 * connection. A set or delete updates values_ and records the key's latest state in pending_.
 * Commit replays those records and drops them only once COMMIT succeeds, so a failed save is
 * repeated by the next one. With db_ null, Commit returns early and the store lives in memory.
 */
#include "engine/prefs/sqlite_prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kBusyTimeoutMs = 200;  // another copy of the game holding the file: wait a little

std::string TimeSuffix() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// The length is passed along, so the view needs no terminating zero, and SQLITE_TRANSIENT makes
// SQLite copy the text before the call returns.
bool Bind(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  // The byte count is asked for after the text, as SQLite advises, and keeps zeros inside a value;
  // a NULL column becomes "".
  return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

}  // namespace

SqlitePrefs::SqlitePrefs(const std::filesystem::path& dataDirectory) : file_(dataDirectory / kFileName) {
  // Whatever goes wrong here is said in one error line: what, why, and what the game does now.
  constexpr const char* kInMemory = "preferences are kept in memory only for this run";
  std::error_code error;
  std::filesystem::create_directories(dataDirectory, error);
  if (error) {
    log::Error("cannot create the data folder {} ({}): {}", dataDirectory.string(), error.message(), kInMemory);
    return;
  }
  OpenResult result = Open();
  if (result == OpenResult::Opened) return;
  // Copied because a second Open that fails overwrites problem_, and the messages below need the
  // first reason.
  const std::string problem = problem_;
  if (result == OpenResult::Unavailable) {
    log::Error("cannot open the preference database {} ({}): {}", file_.string(), problem, kInMemory);
    return;
  }
  const std::string moveProblem = MoveAside();
  if (!movedAside_) {
    log::Error("preference database {} is unreadable ({}) and cannot be moved aside ({}): {}", file_.string(), problem,
               moveProblem, kInMemory);
    return;
  }
  if (Open() != OpenResult::Opened) {
    values_.clear();
    log::Error("preference database {} is unreadable ({}); moved it to {}, but a fresh one cannot be made ({}): {}",
               file_.string(), problem, movedAside_->string(), problem_, kInMemory);
    return;
  }
  log::Error("preference database {} is unreadable ({}): moved it to {} and started with fresh preferences", file_.string(),
             problem, movedAside_->string());
}

SqlitePrefs::~SqlitePrefs() {
  // The commit needs the connection and its statements, so it comes before Close.
  Commit();
  Close();
}

SqlitePrefs::OpenResult SqlitePrefs::Open() {
  std::error_code error;
  const bool existed = std::filesystem::exists(file_, error);
  auto fail = [&](std::string problem) {
    // The code is read before Close drops the connection. The mask strips SQLite's extended part:
    // 517 (SQLITE_BUSY_SNAPSHOT) becomes 5, plain SQLITE_BUSY.
    const int code = db_ != nullptr ? sqlite3_errcode(db_) & 0xff : SQLITE_CANTOPEN;
    Close();
    // A file another copy of the game holds locked is fine, and one that is not there was not
    // damaged: only a file that exists and cannot be read as preferences is moved aside.
    const bool unreadable = existed && code != SQLITE_BUSY && code != SQLITE_LOCKED && code != SQLITE_NOMEM;
    problem_ = std::move(problem);
    return unreadable ? OpenResult::Unreadable : OpenResult::Unavailable;
  };
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    return fail(db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory");
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // quick_check reads every page: a damaged file shows here, not in the middle of a game.
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK || sqlite3_step(check) != SQLITE_ROW) {
    sqlite3_finalize(check);
    return fail(sqlite3_errmsg(db_));
  }
  std::string verdict = ColumnText(check, 0);
  sqlite3_finalize(check);
  if (verdict != "ok") {
    for (char& c : verdict) c = c == '\n' ? ' ' : c;  // one log line
    return fail("integrity check: " + verdict);
  }
  // A "prefs" table of another shape fails here too: the statements name its columns.
  if (!Execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)") ||
      sqlite3_prepare_v2(db_,
                         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         -1, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove_, nullptr) != SQLITE_OK || !LoadAll()) {
    return fail(sqlite3_errmsg(db_));
  }
  return OpenResult::Opened;
}

bool SqlitePrefs::LoadAll() {
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &select, nullptr) != SQLITE_OK) return false;
  // Rows go into a local map first, so a read that fails halfway leaves values_ as it was.
  std::map<std::string, std::string, std::less<>> loaded;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    loaded.insert_or_assign(ColumnText(select, 0), ColumnText(select, 1));
  }
  sqlite3_finalize(select);
  // The loop also ends on an error; only SQLITE_DONE means the whole table was read.
  if (rc != SQLITE_DONE) return false;
  values_ = std::move(loaded);
  return true;
}

void SqlitePrefs::Close() {
  // Finalizing a null statement does nothing, so this also works after an Open that failed
  // halfway. The statements go first, because sqlite3_close refuses a connection that still has
  // some.
  sqlite3_finalize(upsert_);
  sqlite3_finalize(remove_);
  upsert_ = remove_ = nullptr;
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
}

std::string SqlitePrefs::MoveAside() {
  // Keep the old file (and any journal that belongs to it) under a name no later run reuses.
  std::string base = file_.string() + ".unreadable-" + TimeSuffix();
  std::filesystem::path target = base;
  // When the name is taken, the loop tries base-2, then base-3, until one is free.
  for (int n = 2; std::filesystem::exists(target); ++n) target = base + "-" + std::to_string(n);
  std::error_code error;
  std::filesystem::rename(file_, target, error);
  if (error) return error.message();
  // SQLite finds these files by the database's name plus the suffix. They move along so that they
  // stay paired with the old file and are not taken for the fresh one's.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::filesystem::path side = file_.string() + suffix;
    if (std::filesystem::exists(side, error)) std::filesystem::rename(side, target.string() + suffix, error);
  }
  movedAside_ = target;
  return {};
}

bool SqlitePrefs::Execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
  // Only the last state of a key is kept: setting it to "1" and then "2" in one frame writes one
  // row, with "2".
  pending_.insert_or_assign(std::string(key), std::string(value));
}

std::string SqlitePrefs::GetString(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() ? it->second : std::string();
}

bool SqlitePrefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SqlitePrefs::DeleteKey(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
  // Recorded even when the key is missing from values_; deleting a row that is not there succeeds.
  pending_.insert_or_assign(std::string(key), std::nullopt);
}

void SqlitePrefs::DeleteAll() {
  values_.clear();
  // Earlier changes no longer matter once the table is emptied; later ones collect here again and
  // are written after the clearing.
  pending_.clear();
  clearAll_ = true;
}

void SqlitePrefs::Commit() {
  if (!hasPendingChanges() || db_ == nullptr) return;
  // IMMEDIATE takes the write lock at the start, so a file held by another process shows here,
  // after the busy timeout, before any row is touched.
  if (!Execute("BEGIN IMMEDIATE")) {
    if (!failing_) log::Error("cannot save preferences to {}: {}", file_.string(), sqlite3_errmsg(db_));
    failing_ = true;
    return;
  }
  if (!WritePending() || !Execute("COMMIT")) {
    // Logged before the rollback, whose own result would replace the connection's error message.
    if (!failing_) log::Error("cannot save preferences to {}: {}", file_.string(), sqlite3_errmsg(db_));
    failing_ = true;
    Execute("ROLLBACK");
    return;  // still pending: the next commit tries again
  }
  if (failing_) log::Warning("preferences saved to {} again", file_.string());
  failing_ = false;
  pending_.clear();
  clearAll_ = false;
}

bool SqlitePrefs::WritePending() {
  // Clearing comes first: after DeleteAll and then a set of "b", the table must end up holding
  // just "b".
  if (clearAll_ && !Execute("DELETE FROM prefs")) return false;
  for (const auto& [key, value] : pending_) {
    sqlite3_stmt* statement = value ? upsert_ : remove_;
    // The statements are reused for each key, and SQLite refuses to bind to one that has been
    // stepped and not reset.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    bool bound = Bind(statement, 1, key) && (!value || Bind(statement, 2, *value));
    // A failed bind counts like a failed step, and either one makes Commit roll back the whole
    // batch.
    int rc = bound ? sqlite3_step(statement) : SQLITE_ERROR;
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) return false;
  }
  return true;
}

}  // namespace engine
