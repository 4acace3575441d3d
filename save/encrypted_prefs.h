#pragma once
// The game's only way to its saved progress: the typed get and set operations of the platform's
// preference store, with every key and value scrambled by the Encrypter in force. Static: the
// scrambler is process-wide; it starts on the build's default key and SetKey replaces it. The
// store and the default key are handed in with Attach (the game environment does it when it is
// installed), so this façade knows nothing of the rest of the game.
//
// A key or value given as std::nullopt is "none". Errors: SetKey with an empty or no key raises
// std::invalid_argument; the typed gets and sets with no key raise ArgumentNullError; a stored
// value that does not decode raises FormatError or OverflowError (prefs_errors.h) to the caller.

#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/platform_prefs.h"
#include "save/encrypter.h"

class EncryptedPrefs {
 public:
  using Key = std::optional<std::string_view>;
  using Text = std::optional<std::string_view>;

  EncryptedPrefs() = delete;

  // The store to read and write and the build's default key; back on that key from now on.
  // `store` must outlive its use; Detach forgets both.
  static void Attach(engine::PlatformPrefs* store, std::string defaultKey);
  static void Detach();

  static void SetKey(Key key);

  static void SetString(Key key, Text value);
  static void SetInt(Key key, int value);
  static void SetFloat(Key key, float value);

  // defaultValue when the entry is missing or empty.
  static std::optional<std::string> GetString(Key key, std::optional<std::string> defaultValue);
  static std::optional<std::string> GetString(Key key);
  static int GetInt(Key key, int defaultValue = 0);
  static float GetFloat(Key key, float defaultValue = 0.0f);

  static bool HasKey(Key key);
  static void DeleteKey(Key key);
  // Removes every entry of the store, scrambled or not.
  static void DeleteAll();
  // Writes the store to storage now (the game itself leaves that to the store).
  static void Save();

 private:
  static const Encrypter& encrypter();
  // The attached store; std::logic_error when none is.
  static engine::PlatformPrefs& Store();
  // The stored text of `key`'s entry ("" when missing); ArgumentNullError for no key.
  static std::string StoredValue(Key key);

  static std::optional<Encrypter> _encrypter;
  static engine::PlatformPrefs* _store;
  static std::string _defaultKey;
};
