#pragma once
// The entries of a preference store held in memory, with a flag for changes not yet committed:
// what the in-memory store and the browser's snapshot store share. A change that changes nothing
// (deleting a missing entry, clearing an empty store) leaves the flag as it was.

#include <map>
#include <string>
#include <string_view>

namespace engine {

struct PrefsEntries {
  using Map = std::map<std::string, std::string, std::less<>>;

  Map values;
  bool dirty = false;

  void Set(std::string_view key, std::string_view value) {
    values.insert_or_assign(std::string(key), std::string(value));
    dirty = true;
  }
  std::string Get(std::string_view key) const {
    auto it = values.find(key);
    return it != values.end() ? it->second : std::string();
  }
  bool Has(std::string_view key) const { return values.find(key) != values.end(); }
  void Delete(std::string_view key) {
    if (auto it = values.find(key); it != values.end()) {
      values.erase(it);
      dirty = true;
    }
  }
  void Clear() {
    if (values.empty()) return;
    values.clear();
    dirty = true;
  }
};

}  // namespace engine
