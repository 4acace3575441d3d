// The build settings: their forms, the environment overrides, and messages that never show a key.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/assets/settings.h"

namespace assets_test {
namespace {

using engine::BuildSettings;
using engine::Json;

// All three values fit the forms named in the messages further down: 16 letters, 8 lower-case
// letters, and 32 capitals and digits. The tests copy it and spoil one entry at a time, so it must
// stay valid; otherwise a case could fail on a setting it is not about.
const Json kGood = Json::parse(R"({
  "preferenceKey": "AbcdEfghIjklMnop",
  "preferenceDefaultKey": "qrstuvwx",
  "attributionApiKey": "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"
})");

// Wraps a map as the lookup function that FromJson takes, so the tests need not touch the
// process's own variables. The lambda captures the map by value because it outlives the parameter;
// a reference would dangle. A name outside the map gives nullopt, while an entry with empty text
// comes back as an empty string, not as unset.
BuildSettings::Environment Env(std::map<std::string, std::string> values) {
  return [values](const char* name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(BuildSettings, ReadsTheFile) {
  // The lookup finds nothing here, so the values expected below can only come from the document.
  BuildSettings s = BuildSettings::FromJson(kGood, "settings.json", Env({}));
  EXPECT_EQ(s.preferenceKey, "AbcdEfghIjklMnop");
  EXPECT_EQ(s.preferenceDefaultKey, "qrstuvwx");
  EXPECT_EQ(s.attributionApiKey, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
}

TEST(BuildSettings, TheEnvironmentOverridesEachValue) {
  // Each override has a valid form and differs from the file's value, so a setting still read from
  // the file fails its comparison.
  BuildSettings s = BuildSettings::FromJson(kGood, "settings.json",
                                            Env({{"TUMBIX_PREFS_KEY", "ZyxwVutsRqpoNmlk"},
                                                 {"TUMBIX_PREFS_DEFAULT_KEY", "abcdefgh"},
                                                 {"TUMBIX_ATTRIBUTION_KEY", "99999999999999999999999999999999"}}));
  EXPECT_EQ(s.preferenceKey, "ZyxwVutsRqpoNmlk");
  EXPECT_EQ(s.preferenceDefaultKey, "abcdefgh");
  EXPECT_EQ(s.attributionApiKey, "99999999999999999999999999999999");

  // An override stands in for a value the file lacks.
  Json partial = kGood;
  // The copy loses the key while kGood keeps it. The same gap without an override is the
  // ApiKeyMissing case below, which must throw.
  partial.erase("attributionApiKey");
  EXPECT_EQ(BuildSettings::FromJson(partial, "settings.json", Env({{"TUMBIX_ATTRIBUTION_KEY", "A1B2C3D4E5F6G7H8I9J0KLMNOPQRSTUV"}}))
                .attributionApiKey,
            "A1B2C3D4E5F6G7H8I9J0KLMNOPQRSTUV");
}

// One way to spoil kGood. The test body looks at `variable` first: when it is set, `setting` and
// `value` are not read, and the document stays valid.
struct BadSetting {
  const char* name;
  const char* setting;
  Json value;                 // replaces the file's value (null: removed)
  const char* variable;       // or, when set, the environment gives `envValue`
  const char* envValue;
  const char* message;
};

// How test output names a case, instead of its raw bytes.
void PrintTo(const BadSetting& bad, std::ostream* out) { *out << bad.name; }

class BadSettings : public ::testing::TestWithParam<BadSetting> {};

// Spoils one thing per case, then expects an AssetError with exactly the case's message. Errors in
// the document start with the path given to FromJson, those from the environment with the
// variable's name.
TEST_P(BadSettings, AreClearErrorsThatNeverShowTheValue) {
  const BadSetting& bad = GetParam();
  Json document = kGood;
  std::map<std::string, std::string> env;
  std::string shown;  // the value that must not appear
  if (bad.variable != nullptr) {
    env[bad.variable] = bad.envValue;
    shown = bad.envValue;
  } else if (bad.value.is_null()) {
    // A removed key has no value to leak, so `shown` stays empty.
    document.erase(bad.setting);
  } else {
    document[bad.setting] = bad.value;
    // A string is taken bare, since dump() would add JSON quotes and the search would then miss an
    // unquoted leak. Other types are searched for as their JSON text: the number 12345678 as
    // "12345678".
    shown = bad.value.is_string() ? bad.value.get<std::string>() : bad.value.dump();
  }
  try {
    BuildSettings::FromJson(document, "assets/settings.json", Env(env));
    // Reached only when nothing was thrown. FAIL returns from the test, and an exception of
    // another type passes the catch and is reported by gtest as a failure.
    FAIL() << "accepted " << bad.name;
  } catch (const engine::AssetError& e) {
    std::string message = e.what();
    EXPECT_EQ(message, bad.message);
    // Searching for an empty string succeeds at position 0, so without this guard the missing-key
    // case would fail. The search itself also catches a table entry whose expected message quotes
    // the value.
    if (!shown.empty()) {
      EXPECT_EQ(message.find(shown), std::string::npos) << message;
    }
  }
}

// Most entries break a single rule. PrefsKeyNotAscii has 14 letters and one two-byte character, so
// it is 16 bytes long and only the letter check can refuse it. ApiKeyTooLong has 26 letters and 7
// digits, 33 in all; ApiKeyFromEnvironment has the right length, 26 + 5 + 1 = 32, but ends in a
// semicolon. The names become part of the gtest names, so they must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Settings, BadSettings,
    ::testing::Values(
        BadSetting{"PrefsKeyTooShort", "preferenceKey", "AbcdEfgh", nullptr, nullptr,
                   "assets/settings.json: preferenceKey: must be a string of 16 ASCII letters"},
        BadSetting{"PrefsKeyWithDigit", "preferenceKey", "AbcdEfghIjklMno1", nullptr, nullptr,
                   "assets/settings.json: preferenceKey: must be a string of 16 ASCII letters"},
        BadSetting{"PrefsKeyNotAscii", "preferenceKey", "AbcdEfghIjklMn\xc3\xa9", nullptr, nullptr,
                   "assets/settings.json: preferenceKey: must be a string of 16 ASCII letters"},
        BadSetting{"DefaultKeyCapital", "preferenceDefaultKey", "qrstuvwX", nullptr, nullptr,
                   "assets/settings.json: preferenceDefaultKey: must be a string of 8 lower-case ASCII letters"},
        BadSetting{"DefaultKeyNumber", "preferenceDefaultKey", 12345678, nullptr, nullptr,
                   "assets/settings.json: preferenceDefaultKey: must be a string of 8 lower-case ASCII letters"},
        BadSetting{"ApiKeyLowerCase", "attributionApiKey", "abcdefghijklmnopqrstuvwxyz012345", nullptr, nullptr,
                   "assets/settings.json: attributionApiKey: must be a string of 32 capital letters and digits"},
        BadSetting{"ApiKeyTooLong", "attributionApiKey", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", nullptr, nullptr,
                   "assets/settings.json: attributionApiKey: must be a string of 32 capital letters and digits"},
        BadSetting{"ApiKeyMissing", "attributionApiKey", nullptr, nullptr, nullptr,
                   "assets/settings.json: attributionApiKey: missing (set it there or in TUMBIX_ATTRIBUTION_KEY)"},
        BadSetting{"PrefsKeyFromEnvironment", "preferenceKey", nullptr, "TUMBIX_PREFS_KEY", "short",
                   "TUMBIX_PREFS_KEY: preferenceKey must be 16 ASCII letters"},
        BadSetting{"DefaultKeyFromEnvironment", "preferenceDefaultKey", nullptr, "TUMBIX_PREFS_DEFAULT_KEY", "ABCDEFGH",
                   "TUMBIX_PREFS_DEFAULT_KEY: preferenceDefaultKey must be 8 lower-case ASCII letters"},
        BadSetting{"ApiKeyFromEnvironment", "attributionApiKey", nullptr, "TUMBIX_ATTRIBUTION_KEY",
                   "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234;", "TUMBIX_ATTRIBUTION_KEY: attributionApiKey must be 32 capital letters and digits"}),
    [](const ::testing::TestParamInfo<BadSetting>& info) { return std::string(info.param.name); });

// Loads the project's real assets directory. The empty environment keeps an override on the
// machine from hiding a bad value in the file.
TEST(BuildSettings, TheShippedSettingsAreValid) {
  engine::Assets assets(std::filesystem::path(TUMBIX_SOURCE_DIR) / "assets");
  EXPECT_NO_THROW(BuildSettings::Load(assets, Env({})));
}

// Unlike Env, this works on the real process environment, which the other tests in the same run
// share; hence the unsetenv before the last check.
TEST(BuildSettings, AnEmptyVariableCountsAsUnset) {
  setenv("TUMBIX_PREFS_DEFAULT_KEY", "", 1);
  EXPECT_EQ(BuildSettings::ProcessEnvironment("TUMBIX_PREFS_DEFAULT_KEY"), std::nullopt);
  setenv("TUMBIX_PREFS_DEFAULT_KEY", "abcdefgh", 1);
  EXPECT_EQ(BuildSettings::ProcessEnvironment("TUMBIX_PREFS_DEFAULT_KEY"), "abcdefgh");
  unsetenv("TUMBIX_PREFS_DEFAULT_KEY");
  EXPECT_EQ(BuildSettings::ProcessEnvironment("TUMBIX_PREFS_DEFAULT_KEY"), std::nullopt);
}

}  // namespace
}  // namespace assets_test
