/*
 * Moves a whole map of entries between memory and one text slot. The constructor reads and decodes
 * the slot once; from then on entries_ answers the reads, and Commit encodes the full map only
 * while the dirty flag is set. A commit clears that flag only after the slot accepts the write, so
 * a failed one is repeated by the next.
 */
#include "engine/prefs/snapshot_prefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

SnapshotPrefs::SnapshotPrefs(std::unique_ptr<TextSlot> slot) : slot_(std::move(slot)) {
  const std::optional<std::string> text = slot_->Read();
  if (!text) return;
  if (auto values = Decode(*text)) {
    entries_.values = std::move(*values);
    return;
  }
  const std::string kept = slot_->KeepAside(*text);
  if (kept.empty()) {
    log::Error("the preferences in {} are unreadable and could not be kept aside; starting with fresh preferences",
               slot_->Describe());
  } else {
    keptAside_ = kept;
    log::Error("the preferences in {} are unreadable: kept them as {}; starting with fresh preferences",
               slot_->Describe(), kept);
  }
  entries_.dirty = true;  // the first commit replaces the unreadable text
}

SnapshotPrefs::~SnapshotPrefs() { Commit(); }

void SnapshotPrefs::Commit() {
  if (!entries_.dirty) return;
  std::string text;
  try {
    text = Encode(entries_.values);
  } catch (const nlohmann::json::exception& e) {
    // Only text that is not UTF-8 gets here; the entries stay in memory and pending.
    if (!failing_) log::Error("cannot save preferences to {}: {}", slot_->Describe(), e.what());
    failing_ = true;
    return;
  }
  if (!slot_->Write(text)) {
    if (!failing_) log::Error("cannot save preferences to {}: the storage refused the write", slot_->Describe());
    failing_ = true;
    return;
  }
  if (failing_) log::Warning("preferences saved to {} again", slot_->Describe());
  failing_ = false;
  entries_.dirty = false;
}

std::string SnapshotPrefs::Encode(const PrefsEntries::Map& values) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : values) object[key] = value;
  return object.dump();
}

std::optional<PrefsEntries::Map> SnapshotPrefs::Decode(std::string_view text) {
  // With exceptions turned off, broken JSON comes back as a discarded value, which is not an
  // object, so the next test catches it too.
  const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
  if (!object.is_object()) return std::nullopt;
  PrefsEntries::Map values;
  for (const auto& [key, value] : object.items()) {
    // One value that is not a string rejects the whole text: {"a":"1","b":2} gives nullopt, not a
    // map holding only a.
    if (!value.is_string()) return std::nullopt;
    values.emplace(key, value.get<std::string>());
  }
  return values;
}

}  // namespace engine
