#pragma once
// The platform's key-value preference store: strings under string keys.
//
// Reads see every write at once. Implementations that persist (the SQLite store) commit the
// writes made since the last commit together, in one transaction, on Commit(): the frame loop
// commits at the end of every frame, on pause and at exit, so entries written together in one
// frame are never half-saved.

#include <string>
#include <string_view>

namespace engine {

class PlatformPrefs {
 public:
  virtual ~PlatformPrefs() = default;

  virtual void SetString(std::string_view key, std::string_view value) = 0;
  // The stored value, or "" when the key is missing.
  virtual std::string GetString(std::string_view key) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Writes everything to storage now.
  virtual void Save() = 0;
  // Commits the writes since the last commit as one unit (no-op when nothing changed).
  virtual void Commit() { Save(); }
};

}  // namespace engine
