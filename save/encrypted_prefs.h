#pragma once
// The game's only way to its saved progress: the typed get and set operations of the platform's
// preference store, with every key and value scrambled by the Encrypter in force. Static: the
// scrambler is process-wide; it starts on the build's default key and SetKey replaces it.
//
// A key or value given as std::nullopt is "none". Errors: SetKey with an empty or no key raises
// std::invalid_argument; the typed gets and sets with no key raise ArgumentNullError; a stored
// value that does not decode raises FormatError or OverflowError (prefs_errors.h) to the caller.

#include <optional>
#include <string>
#include <string_view>

#include "save/encrypter.h"

class EncryptedPrefs {
 public:
  using Key = std::optional<std::string_view>;
  using Text = std::optional<std::string_view>;

  EncryptedPrefs() = delete;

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

  // Back to the build's default key, as at the start of the process. GameEnvironment::Install
  // calls it.
  static void ResetToDefaultKey();

 private:
  static const Encrypter& encrypter();
  // The stored text of `key`'s entry ("" when missing); ArgumentNullError for no key.
  static std::string StoredValue(Key key);

  static std::optional<Encrypter> _encrypter;
};
