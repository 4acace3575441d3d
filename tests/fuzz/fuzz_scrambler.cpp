// Fuzz target: decoding a stored entry of saved progress, as the game reads one, whatever the
// storage holds. Every input must either decode or raise one of the store's own errors; what
// decodes as a number must read back the same after it is written again.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs/memory_prefs.h"
#include "save/encrypted_prefs.h"
#include "save/encrypter.h"
#include "save/number_text.h"
#include "save/prefs_errors.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view stored(reinterpret_cast<const char*>(data), size);
  static const Encrypter scrambler("QwErTyUiOpAsDfGh");

  try {
    const std::string text = scrambler.Decrypt(stored);
    FUZZ_CHECK(scrambler.Decrypt(scrambler.Encipher(text)) == text);
  } catch (const FormatError&) {
  }
  try {
    const int value = scrambler.DecryptInt(stored);
    FUZZ_CHECK(scrambler.DecryptInt(scrambler.Encipher(IntText(value))) == value);
  } catch (const SavedValueError&) {
  }
  try {
    const float value = scrambler.DecryptFloat(stored);
    FUZZ_CHECK(CloseAfterSevenDigits(value, scrambler.DecryptFloat(scrambler.Encipher(FloatText(value)))));
  } catch (const SavedValueError&) {
  }

  // The typed reads of the façade over a store that holds the input under the entry's key.
  static engine::MemoryPrefs store;
  EncryptedPrefs::Attach(&store, "defaultky");
  EncryptedPrefs::SetKey("QwErTyUiOpAsDfGh");
  store.SetString(scrambler.Encipher("stageNo"), stored);
  try {
    EncryptedPrefs::GetInt("stageNo", 7);
  } catch (const SavedValueError&) {
  }
  try {
    EncryptedPrefs::GetFloat("stageNo", 7.0f);
  } catch (const SavedValueError&) {
  }
  try {
    EncryptedPrefs::GetString("stageNo", std::string("none"));
  } catch (const SavedValueError&) {
  }
  EncryptedPrefs::Detach();
  return 0;
}
