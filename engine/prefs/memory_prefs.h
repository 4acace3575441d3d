#pragma once
// The preference store for tests: everything in memory. It also keeps what the last Commit
// would have written, so a test can tell committed entries from pending ones.

#include <map>
#include <string>

#include "engine/prefs/platform_prefs.h"

namespace engine {

class MemoryPrefs final : public PlatformPrefs {
 public:
  void SetString(std::string_view key, std::string_view value) override;
  std::string GetString(std::string_view key) const override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void Save() override;

  // What the store held at the last Commit (or Save), and how many commits wrote something.
  const std::map<std::string, std::string, std::less<>>& committed() const { return committed_; }
  int commitCount() const { return commitCount_; }
  bool hasPendingChanges() const { return dirty_; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
  std::map<std::string, std::string, std::less<>> committed_;
  int commitCount_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
