/*
 * Turns typed reads and writes into text operations on one attached store, enciphering entry names
 * as well as values. Numbers are written as text through SetString, and the gets share StoredValue
 * and decipher what it returns. Attach comes first, because both the store and the default key
 * come from it. Since names are enciphered too, SetKey can change which entries later calls find.
 */
#include "save/encrypted_prefs.h"

#include <stdexcept>
#include <utility>

#include "save/number_text.h"
#include "save/prefs_errors.h"

namespace {

constexpr const char* kEmptyKeyMessage = "keyにはなにかしらの文字を指定してください";
constexpr const char* kNullKeyParam = "keyにはnull以外の値を指定してください.";

std::string_view RequireKey(EncryptedPrefs::Key key) {
  if (!key) throw ArgumentNullError(kNullKeyParam);
  return *key;
}

}  // namespace

std::optional<Encrypter> EncryptedPrefs::_encrypter;
engine::PlatformPrefs* EncryptedPrefs::_store = nullptr;
std::string EncryptedPrefs::_defaultKey;

void EncryptedPrefs::Attach(engine::PlatformPrefs* store, std::string defaultKey) {
  _store = store;
  _defaultKey = std::move(defaultKey);
  // Dropping the scrambler makes the next use build one from the new default key, even after a
  // SetKey.
  _encrypter.reset();
}

void EncryptedPrefs::Detach() { Attach(nullptr, ""); }

engine::PlatformPrefs& EncryptedPrefs::Store() {
  if (_store == nullptr) throw std::logic_error("no preference store is attached");
  return *_store;
}

const Encrypter& EncryptedPrefs::encrypter() {
  if (!_encrypter) _encrypter.emplace(_defaultKey);
  return *_encrypter;
}

void EncryptedPrefs::SetKey(Key key) {
  if (!key || key->empty()) throw std::invalid_argument(kEmptyKeyMessage);
  _encrypter.emplace(*key);
}

void EncryptedPrefs::SetString(Key key, Text value) {
  const std::string_view name = RequireKey(key);
  const Encrypter& scrambler = encrypter();
  // A value of none is stored as empty text, which the gets answer with their default.
  Store().SetString(scrambler.Encipher(name), scrambler.Encipher(value.value_or("")));
}

void EncryptedPrefs::SetInt(Key key, int value) { SetString(RequireKey(key), IntText(value)); }

void EncryptedPrefs::SetFloat(Key key, float value) { SetString(RequireKey(key), FloatText(value)); }

std::string EncryptedPrefs::StoredValue(Key key) { return Store().GetString(encrypter().Encipher(RequireKey(key))); }

std::optional<std::string> EncryptedPrefs::GetString(Key key, std::optional<std::string> defaultValue) {
  const std::string stored = StoredValue(key);
  // Enciphering yields three digits per byte, so a saved "" looks the same as a missing entry and
  // gives the default too.
  if (stored.empty()) return defaultValue;
  return encrypter().Decrypt(stored);
}

std::optional<std::string> EncryptedPrefs::GetString(Key key) { return GetString(key, std::nullopt); }

int EncryptedPrefs::GetInt(Key key, int defaultValue) {
  const std::string stored = StoredValue(key);
  return stored.empty() ? defaultValue : encrypter().DecryptInt(stored);
}

float EncryptedPrefs::GetFloat(Key key, float defaultValue) {
  const std::string stored = StoredValue(key);
  return stored.empty() ? defaultValue : encrypter().DecryptFloat(stored);
}

// Unlike the gets, no key is looked up here as the empty name instead of raising.
bool EncryptedPrefs::HasKey(Key key) { return Store().HasKey(encrypter().Encipher(key.value_or(""))); }

void EncryptedPrefs::DeleteKey(Key key) { Store().DeleteKey(encrypter().Encipher(key.value_or(""))); }

void EncryptedPrefs::DeleteAll() { Store().DeleteAll(); }

void EncryptedPrefs::Save() { Store().Save(); }
