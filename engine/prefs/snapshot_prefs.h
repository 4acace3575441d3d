#pragma once
// A preference store kept whole in one text slot, for platforms whose storage is a key-value
// store of its own without transactions (the browser's localStorage). Every entry lives in
// memory, so reads see writes at once; Commit() writes all of them as one JSON object (key to
// value, both strings) in a single write of the slot, so the entries of one frame are saved
// together or not at all.
//
// Text in the slot that is not such an object is reported in the error log and kept aside in
// the slot's keeping place (never overwritten), and the store starts empty. A write the storage
// refuses (full, switched off) is logged once and tried again at the next commit. No operation
// throws.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/platform_prefs.h"
#include "engine/prefs/prefs_entries.h"

namespace engine {

// Where a SnapshotPrefs keeps its text.
class TextSlot {
 public:
  virtual ~TextSlot() = default;
  // The stored text; nullopt when there is none (or the storage cannot be read).
  virtual std::optional<std::string> Read() = 0;
  // Replaces the stored text in one step; false when the storage refused it.
  virtual bool Write(std::string_view text) = 0;
  // Stores `text` under a new name of its own, for a look later; returns that name, or "" when
  // it could not be kept.
  virtual std::string KeepAside(std::string_view text) = 0;
  // For messages: where the text lives.
  virtual std::string Describe() const = 0;
};

class SnapshotPrefs final : public PlatformPrefs {
 public:
  // Reads the slot's entries.
  explicit SnapshotPrefs(std::unique_ptr<TextSlot> slot);
  // Commits what is pending.
  ~SnapshotPrefs() override;
  SnapshotPrefs(const SnapshotPrefs&) = delete;
  SnapshotPrefs& operator=(const SnapshotPrefs&) = delete;

  void SetString(std::string_view key, std::string_view value) override { entries_.Set(key, value); }
  std::string GetString(std::string_view key) const override { return entries_.Get(key); }
  bool HasKey(std::string_view key) const override { return entries_.Has(key); }
  void DeleteKey(std::string_view key) override { entries_.Delete(key); }
  void DeleteAll() override { entries_.Clear(); }
  void Save() override { Commit(); }
  void Commit() override;

  bool hasPendingChanges() const { return entries_.dirty; }
  // Where unreadable text found at start was kept, if any was.
  const std::optional<std::string>& keptAside() const { return keptAside_; }

  // The slot's text form of `values`, and back (nullopt when `text` is not that form).
  static std::string Encode(const PrefsEntries::Map& values);
  static std::optional<PrefsEntries::Map> Decode(std::string_view text);

 private:
  std::unique_ptr<TextSlot> slot_;
  PrefsEntries entries_;
  bool failing_ = false;  // the last commit failed (logged once until one succeeds)
  std::optional<std::string> keptAside_;
};

}  // namespace engine
