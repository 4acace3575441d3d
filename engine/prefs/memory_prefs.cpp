#include "engine/prefs/memory_prefs.h"

namespace engine {

void MemoryPrefs::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
  dirty_ = true;
}

std::string MemoryPrefs::GetString(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() ? it->second : std::string();
}

bool MemoryPrefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryPrefs::DeleteKey(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    dirty_ = true;
  }
}

void MemoryPrefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

void MemoryPrefs::Save() {
  if (!dirty_) return;
  committed_ = values_;
  ++commitCount_;
  dirty_ = false;
}

}  // namespace engine
