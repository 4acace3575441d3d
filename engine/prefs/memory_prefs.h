#pragma once
// The preference store for tests: everything in memory. It also keeps what the last Commit
// would have written, so a test can tell committed entries from pending ones.

#include <map>
#include <string>

#include "engine/prefs/platform_prefs.h"
#include "engine/prefs/prefs_entries.h"

namespace engine {

class MemoryPrefs final : public PlatformPrefs {
 public:
  void SetString(std::string_view key, std::string_view value) override { entries_.Set(key, value); }
  std::string GetString(std::string_view key) const override { return entries_.Get(key); }
  bool HasKey(std::string_view key) const override { return entries_.Has(key); }
  void DeleteKey(std::string_view key) override { entries_.Delete(key); }
  void DeleteAll() override { entries_.Clear(); }
  void Save() override;

  // What the store held at the last Commit (or Save), and how many commits wrote something.
  const PrefsEntries::Map& committed() const { return committed_; }
  int commitCount() const { return commitCount_; }
  bool hasPendingChanges() const { return entries_.dirty; }

 private:
  PrefsEntries entries_;
  PrefsEntries::Map committed_;
  int commitCount_ = 0;
};

}  // namespace engine
