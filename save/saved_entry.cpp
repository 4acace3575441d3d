/*
 * Runs a typed get and replaces a stored value that cannot be decoded with the default, after
 * logging it.
 */
#include "save/saved_entry.h"

#include "engine/core/log.h"
#include "save/encrypted_prefs.h"
#include "save/prefs_errors.h"

namespace {

template <class T, class Read>
T ReadOrDefault(std::string_view name, T defaultValue, Read read) {
  // Errors outside SavedValueError, such as the logic_error for an unattached store, still reach
  // the caller.
  try {
    return read();
  } catch (const SavedValueError& e) {
    engine::log::Error("saved entry \"{}\" cannot be read ({}); using {}", name, e.what(), defaultValue);
    return defaultValue;
  }
}

}  // namespace

int ReadSavedInt(std::string_view name, int defaultValue) {
  return ReadOrDefault(name, defaultValue, [&] { return EncryptedPrefs::GetInt(name, defaultValue); });
}

float ReadSavedFloat(std::string_view name, float defaultValue) {
  return ReadOrDefault(name, defaultValue, [&] { return EncryptedPrefs::GetFloat(name, defaultValue); });
}
