/*
 * Pins down the stored form of Encrypter: each byte of a text is XORed with the key, which
 * repeats, and written as three decimal digits. Decrypt reads the groups back, rejects malformed
 * ones, and turns the bytes into valid UTF-8 text; DecryptInt and DecryptFloat then parse that
 * text as a number. The expected strings are fixed, so changing the format would make entries
 * already saved unreadable.
 */
#include "save/encrypter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/prefs_errors.h"

namespace {

bool AllDigits(const std::string& s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

TEST(EncrypterTest, EachByteIsXoredWithTheRepeatingKeyAndWrittenAsThreeDigits) {
  const Encrypter encrypter("ab");
  // 'A' ^ 'a' = 0x41 ^ 0x61 = 32; 'B' ^ 'b' = 32; 'C' ^ 'a' = 0x43 ^ 0x61 = 34; 'a' ^ 'b' = 3.
  EXPECT_EQ(encrypter.Encipher("ABCa"), "032032034003");
  EXPECT_EQ(encrypter.Encipher(""), "");
  // A byte equal to the key byte gives "000"; 0xFF ^ 'a' = 158.
  EXPECT_EQ(encrypter.Encipher("a"), "000");
  EXPECT_EQ(encrypter.Encipher("\xFF"), "158");
}

TEST(EncrypterTest, RoundTripsEveryText) {
  const Encrypter encrypter("qwertyuiopasdfgh");
  // The text with a nul inside is given its length, 10, because construction from a bare literal
  // would stop at the nul.
  const std::vector<std::string> texts = {
      "stageNo", "0", "-2147483648", "contentPositionY", "25940", "a", "keyにはなにかしらの文字を指定してください",
      "😀 tumbix", std::string("nul\0inside", 10), "a long text that is longer than the key, so the key repeats"};
  for (const std::string& text : texts) {
    const std::string stored = encrypter.Encipher(text);
    EXPECT_EQ(stored.size(), text.size() * 3) << text;
    EXPECT_TRUE(AllDigits(stored)) << stored;
    EXPECT_EQ(encrypter.Decrypt(stored), text);
  }
}

TEST(EncrypterTest, TextOutsideAsciiTakesMoreThanThreeDigitsPerCharacter) {
  const Encrypter encrypter("k");
  // The digits follow the UTF-8 bytes, not the characters: these take two, three and four bytes.
  EXPECT_EQ(encrypter.Encipher("é").size(), 6u);
  EXPECT_EQ(encrypter.Encipher("日").size(), 9u);
  EXPECT_EQ(encrypter.Encipher("😀").size(), 12u);
}

TEST(EncrypterTest, LeftoverCharactersAfterTheLastGroupAreIgnored) {
  const Encrypter encrypter("key");
  const std::string stored = encrypter.Encipher("abc");
  EXPECT_EQ(encrypter.Decrypt(stored + "1"), "abc");
  EXPECT_EQ(encrypter.Decrypt(stored + "12"), "abc");
  // With fewer than three characters there is no full group at all, so the result is empty and not
  // an error.
  EXPECT_EQ(encrypter.Decrypt("12"), "");
  EXPECT_EQ(encrypter.Decrypt(""), "");
}

TEST(EncrypterTest, MalformedGroupsAreFormatErrors) {
  const Encrypter encrypter("key");
  // A sign, a space or "0x" is refused although common number parsers accept them; the last two
  // strings have a good first group, so later groups are checked as well.
  for (const char* stored : {"256", "999", "10a", "-01", " 12", "000+12", "0000x1"}) {
    EXPECT_THROW(encrypter.Decrypt(stored), FormatError) << stored;
  }
  // 255 is the largest byte. With 'k' (0x6B) it gives 0x94, which is not valid UTF-8 alone, yet
  // that leads to a replacement character and not to an exception.
  EXPECT_NO_THROW(encrypter.Decrypt("255"));
}

TEST(EncrypterTest, BytesThatAreNotUtf8DecodeAsReplacementCharacters) {
  // Built from a count and a character because the literal "\0" would convert to an empty string.
  const Encrypter encrypter(std::string(1, '\0'));  // key byte 0 leaves every byte as it is
  const std::string replacement = "\xEF\xBF\xBD";
  struct Case {
    std::string stored;
    std::string text;
  };
  // The number of replacements depends on how far a sequence was valid: E3 81 is a proper
  // beginning and counts once, while C0 AF and ED A0 80 go wrong at once, so each of their bytes
  // is replaced separately.
  const std::vector<Case> cases = {
      {"255", replacement},                              // 0xFF never starts a sequence
      {"128065", replacement + "A"},                     // a lone continuation byte
      {"227129065", replacement + "A"},                  // E3 81 cut short: one replacement
      {"192175", replacement + replacement},             // C0 AF is an overlong form
      {"237160128", replacement + replacement + replacement},  // ED A0 80 is a surrogate
      {"195169", "é"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encrypter.Decrypt(c.stored), c.text) << c.stored;
  }
}

TEST(EncrypterTest, NumbersRoundTripInTheFixedForm) {
  const Encrypter encrypter("numbers");
  for (int value : {0, 1, -1, 42, -2147483647 - 1, 2147483647}) {
    EXPECT_EQ(encrypter.DecryptInt(encrypter.Encipher(std::to_string(value))), value);
  }
  EXPECT_EQ(encrypter.Encipher("0").size(), 3u);
  EXPECT_FLOAT_EQ(encrypter.DecryptFloat(encrypter.Encipher("25440")), 25440.0f);
  EXPECT_FLOAT_EQ(encrypter.DecryptFloat(encrypter.Encipher("-155.5")), -155.5f);
  EXPECT_THROW(encrypter.DecryptInt(encrypter.Encipher("12.5")), FormatError);
  EXPECT_THROW(encrypter.DecryptInt(encrypter.Encipher("2147483648")), OverflowError);
  EXPECT_THROW(encrypter.DecryptFloat(encrypter.Encipher("1,5")), FormatError);
  // An empty stored value unscrambles to an empty text, which is no number; falling back to a
  // default is left to EncryptedPrefs.
  EXPECT_THROW(encrypter.DecryptInt(""), FormatError);
}

}  // namespace
