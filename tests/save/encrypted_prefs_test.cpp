/*
 * Checks the static EncryptedPrefs calls against an in-memory store, looking both at what a caller
 * reads back and at the raw text underneath. On the way in, a value becomes text and is scrambled,
 * and it is filed under a key scrambled the same way; reading reverses this. The key in force is
 * shared static state, so the fixture installs a fresh GameEnvironment for each test, which puts
 * the default key back. Raw entries are located by building an Encrypter with the same key that
 * EncryptedPrefs is using.
 */
#include "save/encrypted_prefs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/memory_prefs.h"
#include "base/game_environment.h"
#include "save/encrypter.h"
#include "save/prefs_errors.h"
#include "save/saved_entry.h"

namespace {

constexpr const char* kDefaultKey = "qzwxecrv";
constexpr const char* kGameKey = "TumbixTestKeyAbc";

class EncryptedPrefsTest : public ::testing::Test {
 protected:
  // The environment is handed a pointer to store_, a member of the fixture, so TearDown must
  // uninstall it while the store still exists. Filling in preferenceKey does not switch to it: the
  // default key applies until a test calls SetKey.
  void SetUp() override {
    GameEnvironment environment;
    environment.prefs = &store_;
    environment.preferenceKey = kGameKey;
    environment.preferenceDefaultKey = kDefaultKey;
    GameEnvironment::Install(environment);
  }
  void TearDown() override { GameEnvironment::Uninstall(); }

  engine::MemoryPrefs store_;
};

// True for an empty string too, so the length checks in the test below are what rule out an empty
// value.
bool AllDigits(const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; }

TEST_F(EncryptedPrefsTest, StoresScrambledKeyAndValueUnderTheDefaultKeyUntilSetKey) {
  EncryptedPrefs::SetInt("stageNo", 3);
  const Encrypter byDefault(kDefaultKey);
  EXPECT_EQ(store_.GetString(byDefault.Encipher("stageNo")), byDefault.Encipher("3"));

  EncryptedPrefs::SetKey(kGameKey);
  EncryptedPrefs::SetInt("stageNo", 4);
  const Encrypter byGame(kGameKey);
  EXPECT_EQ(store_.GetString(byGame.Encipher("stageNo")), byGame.Encipher("4"));
  EXPECT_EQ(EncryptedPrefs::GetInt("stageNo"), 4);
}

TEST_F(EncryptedPrefsTest, TheStoreHoldsOnlyDigitStringsOfTheExpectedLengths) {
  EncryptedPrefs::SetKey(kGameKey);
  EncryptedPrefs::SetInt("stageNo", 0);
  EncryptedPrefs::SetInt("bestScore", 155);
  EncryptedPrefs::SetFloat("contentPositionY", 25440.0f);
  EncryptedPrefs::Save();
  ASSERT_EQ(store_.committed().size(), 3u);
  // Scrambled keys cannot be recognised by name, so entries are told apart by length at three
  // digits per byte: "stageNo" has 7 bytes and gives 21, "bestScore" 9 and 27, "contentPositionY"
  // 16 and 48.
  std::map<size_t, std::string> byKeyLength;
  for (const auto& [key, value] : store_.committed()) {
    EXPECT_TRUE(AllDigits(key)) << key;
    EXPECT_TRUE(AllDigits(value)) << value;
    byKeyLength[key.size()] = value;
  }
  ASSERT_EQ(byKeyLength.count(21), 1u);
  ASSERT_EQ(byKeyLength.count(27), 1u);
  ASSERT_EQ(byKeyLength.count(48), 1u);
  EXPECT_EQ(byKeyLength[21].size(), 3u) << "an int 0 is one byte";
  EXPECT_EQ(byKeyLength[27].size(), 9u);
  EXPECT_EQ(byKeyLength[48].size(), 15u);
}

TEST_F(EncryptedPrefsTest, TypedValuesRoundTrip) {
  // The lowest int is written as a subtraction because the literal 2147483648 does not fit an int,
  // and a wider type would clash with the other values in the list. The default of 99 is not among
  // the values, so a lookup that misses cannot pass.
  for (int value : {0, -1, 7, -2147483647 - 1, 2147483647}) {
    EncryptedPrefs::SetInt("int", value);
    EXPECT_EQ(EncryptedPrefs::GetInt("int", 99), value);
  }
  for (float value : {0.0f, 25940.0f, -155.0f, 0.1234567f, 1.5e-30f}) {
    EncryptedPrefs::SetFloat("float", value);
    EXPECT_EQ(EncryptedPrefs::GetFloat("float", 99.0f), value);
  }
  EncryptedPrefs::SetFloat("float", 3.14159265f);
  EXPECT_EQ(EncryptedPrefs::GetFloat("float"), 3.141593f) << "seven significant digits are kept";
  EncryptedPrefs::SetString("name", "ナンバー one");
  EXPECT_EQ(EncryptedPrefs::GetString("name"), "ナンバー one");
}

TEST_F(EncryptedPrefsTest, MissingAndEmptyEntriesReadAsTheDefault) {
  EXPECT_EQ(EncryptedPrefs::GetInt("never"), 0);
  EXPECT_EQ(EncryptedPrefs::GetInt("never", 12), 12);
  EXPECT_EQ(EncryptedPrefs::GetFloat("never"), 0.0f);
  EXPECT_EQ(EncryptedPrefs::GetFloat("never", 2.5f), 2.5f);
  EXPECT_EQ(EncryptedPrefs::GetString("never"), std::nullopt);
  EXPECT_EQ(EncryptedPrefs::GetString("never", "x"), "x");

  // An empty text scrambles to an empty value, so the entry exists for HasKey while the getters
  // treat it as absent and return the default.
  EncryptedPrefs::SetString("blank", "");
  EXPECT_TRUE(EncryptedPrefs::HasKey("blank"));
  EXPECT_EQ(EncryptedPrefs::GetString("blank", "d"), "d");
  // A null value is accepted, unlike a null key, and GetInt then returns its default instead of
  // raising the FormatError that Encrypter::DecryptInt gives for an empty text.
  EncryptedPrefs::SetString("none", std::nullopt);
  EXPECT_EQ(EncryptedPrefs::GetInt("none", 5), 5);
}

TEST_F(EncryptedPrefsTest, EntriesUnderAnotherKeyAreNotFound) {
  EncryptedPrefs::SetKey("AbcdefghIjklmnop");
  EncryptedPrefs::SetInt("stageNo", 8);
  EncryptedPrefs::SetKey("BbcdefghIjklmnop");  // differs in the first byte
  // Only the first group of the scrambled key changes: 's' is 0x73, which gives 050 with 'A'
  // (0x41) and 049 with 'B' (0x42). That is enough for the lookup to miss. The old entry stays in
  // the store and is readable again once its key is back.
  EXPECT_FALSE(EncryptedPrefs::HasKey("stageNo"));
  EXPECT_EQ(EncryptedPrefs::GetInt("stageNo"), 0);
  EncryptedPrefs::SetKey("AbcdefghIjklmnop");
  EXPECT_EQ(EncryptedPrefs::GetInt("stageNo"), 8);
}

TEST_F(EncryptedPrefsTest, HasDeleteAndDeleteAll) {
  EncryptedPrefs::SetInt("a", 1);
  EncryptedPrefs::SetInt("b", 2);
  store_.SetString("plain", "x");
  EXPECT_TRUE(EncryptedPrefs::HasKey("a"));
  EXPECT_FALSE(EncryptedPrefs::HasKey("plain")) << "keys are scrambled before the store is asked";
  EncryptedPrefs::DeleteKey("a");
  EXPECT_FALSE(EncryptedPrefs::HasKey("a"));
  EXPECT_TRUE(EncryptedPrefs::HasKey("b"));
  EncryptedPrefs::DeleteAll();
  EXPECT_FALSE(EncryptedPrefs::HasKey("b"));
  EXPECT_FALSE(store_.HasKey("plain"));
  // No key scrambles to the empty key.
  EXPECT_FALSE(EncryptedPrefs::HasKey(std::nullopt));
  // A null key reaches the store as the empty key, so HasKey and DeleteKey accept it, whereas the
  // getters and setters throw ArgumentNullError.
  store_.SetString("", "000");
  EXPECT_TRUE(EncryptedPrefs::HasKey(std::nullopt));
  EncryptedPrefs::DeleteKey(std::nullopt);
  EXPECT_FALSE(store_.HasKey(""));
}

TEST_F(EncryptedPrefsTest, ArgumentErrorsCarryTheirTexts) {
  EncryptedPrefs::SetKey("FirstKeyFirstKey");
  EncryptedPrefs::SetInt("kept", 6);
  for (EncryptedPrefs::Key bad : {EncryptedPrefs::Key(""), EncryptedPrefs::Key(std::nullopt)}) {
    try {
      EncryptedPrefs::SetKey(bad);
      FAIL() << "expected an argument error";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "keyにはなにかしらの文字を指定してください");
    }
  }
  EXPECT_EQ(EncryptedPrefs::GetInt("kept"), 6) << "the previous scrambler stays in force";

  const std::string param = "keyにはnull以外の値を指定してください.";
  auto expectNull = [&](auto&& call) {
    try {
      call();
      ADD_FAILURE() << "expected an argument-null error";
    } catch (const ArgumentNullError& e) {
      EXPECT_EQ(e.paramName(), param);
    }
  };
  store_.Save();  // from here on any write would leave a change pending
  const auto before = store_.committed();
  expectNull([] { EncryptedPrefs::SetString(std::nullopt, "v"); });
  expectNull([] { EncryptedPrefs::SetInt(std::nullopt, 1); });
  expectNull([] { EncryptedPrefs::SetFloat(std::nullopt, 1.0f); });
  expectNull([] { (void)EncryptedPrefs::GetString(std::nullopt); });
  expectNull([] { (void)EncryptedPrefs::GetString(std::nullopt, "d"); });
  expectNull([] { (void)EncryptedPrefs::GetInt(std::nullopt); });
  expectNull([] { (void)EncryptedPrefs::GetFloat(std::nullopt); });
  // Two checks are needed: a write left unsaved shows up as a pending change, and one that was
  // also saved shows up as a difference in the committed entries.
  EXPECT_FALSE(store_.hasPendingChanges()) << "nothing was written";
  EXPECT_EQ(store_.committed(), before);
}

// A device set to a language with ',' as the decimal mark writes and reads the same text.
TEST_F(EncryptedPrefsTest, SavedNumbersDoNotFollowTheProcessLocale) {
  // 25940.5 is exact in a float and has six significant digits, so it survives the text form
  // unchanged and can be compared with EXPECT_EQ.
  EncryptedPrefs::SetFloat("c", 25940.5f);
  EncryptedPrefs::SetInt("i", 1234567);
  const Encrypter byDefault(kDefaultKey);
  const std::string floatInC = store_.GetString(byDefault.Encipher("c"));
  ASSERT_EQ(byDefault.Decrypt(floatInC), "25940.5");

  // Copied into a string because a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale leaves the locale as it was, so skipping here has nothing to restore.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/setup generates it)";
  }
  const std::locale previousCpp = std::locale::global(std::locale("de_DE.UTF-8"));
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "a comma-decimal locale is in force";
  EncryptedPrefs::SetFloat("c", 25940.5f);
  EncryptedPrefs::SetInt("i", 1234567);
  // These results are taken while the comma locale is in force, and compared only after both
  // locales are restored.
  const std::string floatInGerman = store_.GetString(byDefault.Encipher("c"));
  const std::string intInGerman = byDefault.Decrypt(store_.GetString(byDefault.Encipher("i")));
  const float readBack = EncryptedPrefs::GetFloat("c");
  // Setting a named C++ global locale also sets the C locale, so the C one is restored last to
  // have the final word.
  std::locale::global(previousCpp);
  std::setlocale(LC_ALL, previous.c_str());

  EXPECT_EQ(floatInGerman, floatInC) << byDefault.Decrypt(floatInGerman);
  EXPECT_EQ(intInGerman, "1234567");
  EXPECT_EQ(readBack, 25940.5f);
}

TEST_F(EncryptedPrefsTest, UnreadableStoredValuesRaiseToTheCaller) {
  const Encrypter byDefault(kDefaultKey);
  const std::string key = byDefault.Encipher("stageNo");
  struct Case {
    std::string stored;
    bool overflow;
  };
  // The first two are broken groups: 999 exceeds a byte and 12x is not a number. The third
  // unscrambles properly to "1.5", which is no int, and the last to a whole number too large for
  // one, hence the different error.
  for (const Case& c : {Case{"999", false}, Case{"12x", false}, Case{byDefault.Encipher("1.5"), false},
                        Case{byDefault.Encipher("99999999999"), true}}) {
    store_.SetString(key, c.stored);
    if (c.overflow) {
      EXPECT_THROW(EncryptedPrefs::GetInt("stageNo", 0), OverflowError) << c.stored;
    } else {
      EXPECT_THROW(EncryptedPrefs::GetInt("stageNo", 0), FormatError) << c.stored;
    }
  }
  // "12" is stored as six digits, so the added "0" is a seventh character that fills no group of
  // three.
  store_.SetString(key, byDefault.Encipher("12") + "0");
  EXPECT_EQ(EncryptedPrefs::GetInt("stageNo"), 12) << "a leftover character is ignored";
}

TEST_F(EncryptedPrefsTest, ReadingAtStartUpLogsAnUnreadableEntryAndUsesItsDefault) {
  const Encrypter byDefault(kDefaultKey);
  // The two entries fail at different stages: 300 is too large for a byte and cannot be
  // unscrambled, while the other unscrambles to "1,5", which is not a float.
  store_.SetString(byDefault.Encipher("bestScore"), "300");
  store_.SetString(byDefault.Encipher("contentPositionY"), byDefault.Encipher("1,5"));
  engine::log::LogCapture log;
  EXPECT_EQ(ReadSavedInt("bestScore", 0), 0);
  EXPECT_EQ(ReadSavedFloat("contentPositionY", 0.0f), 0.0f);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.Contains("\"bestScore\"")) << log.lines()[0];
  EXPECT_TRUE(log.Contains("\"contentPositionY\"")) << log.lines()[1];
  EncryptedPrefs::SetInt("bestScore", 42);
  EXPECT_EQ(ReadSavedInt("bestScore", 0), 42);
  // Writing a new value replaces the unreadable one, so the last read adds no log line.
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(EncryptedPrefsTest, InstallingAnEnvironmentStartsOverOnItsDefaultKey) {
  EncryptedPrefs::SetKey(kGameKey);
  EncryptedPrefs::SetInt("stageNo", 2);
  // Reinstalling a copy of the current environment keeps the same store, so the entry saved under
  // kGameKey is still there and only the reset of the key makes the read miss.
  GameEnvironment environment = GameEnvironment::Current();
  GameEnvironment::Install(environment);
  EXPECT_EQ(EncryptedPrefs::GetInt("stageNo"), 0) << "read under the default key again";
}

}  // namespace
