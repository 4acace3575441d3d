// The real executable with bad files around it: damaged saved progress, an event log it cannot
// write, a data folder it cannot make, bad settings, stage files that are no stage, bad options.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/assets/settings.h"
#include "engine/prefs/sqlite_prefs.h"
#include "save/encrypter.h"
#include "tests/e2e/tumbix_run.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

// Puts something wrong around the real executable and checks which of three endings follows. A
// damaged data folder still lets a stage play, with status 0 and a single error line; unusable
// settings or stage files end with status 1 and a message; bad options end with status 2 and the
// usage. RunWithErrors serves the first two groups by sending standard error to a file, which
// tests can search apart from the game's own output. StoreRaw and PlayOnce prepare data folders
// for the parameterised cases.
const std::string kPlay = " --headless --autoplay --stages 1 --seed 1";

// The status stays -1 until a command has run, so a default value cannot pass for a successful
// exit.
struct Errors {
  int status = -1;
  std::vector<std::string> errorLines;  // the "[error]" lines of standard error
  std::string output;                   // standard output
};

// Runs `prefix tumbix arguments`, keeping standard error apart from standard output.
Errors RunWithErrors(const std::string& prefix, const std::string& arguments, const std::filesystem::path& errFile) {
  // The prefix is joined straight onto the executable's path, so a prefix that isn't empty must
  // end in a space. The redirection empties errFile on each call, so a later read sees only the
  // latest run.
  const testing_support::CommandResult result = testing_support::RunCommand(
      prefix + std::string(TUMBIX_EXECUTABLE) + " " + arguments + " 2>" + errFile.string());
  Errors errors{result.status, {}, result.output};
  for (const std::string& line : testing_support::SplitLines(testing_support::ReadFile(errFile))) {
    if (line.find("[error]") != std::string::npos) errors.errorLines.push_back(line);
  }
  return errors;
}

// Loads the same settings the executable ships with, so entries the tests scramble use the key the
// game will read them with, and no key has to be written out here.
engine::BuildSettings ShippedSettings() {
  engine::Assets assets(e2e::ShippedAssets());
  return engine::BuildSettings::Load(assets);
}

// Stores `stored` as the scrambled entry `name`, as a damaged device might hold it.
void StoreRaw(const std::filesystem::path& dataDir, const std::string& name, const std::string& stored) {
  // Only the name is enciphered, so the game finds the entry under its usual key. The value goes
  // in exactly as given, which lets a case store text that could not come from the scrambler.
  const Encrypter scrambler(ShippedSettings().preferenceKey);
  engine::SqlitePrefs store(dataDir);
  store.SetString(scrambler.Encipher(name), stored);
  store.Commit();
}

// A failed ASSERT returns from this function only, so the calling damage step would carry on, with
// the failure already recorded.
void PlayOnce(const std::filesystem::path& dataDir) {
  ASSERT_EQ(e2e::RunTumbix(kPlay + " --data-dir " + dataDir.string()).status, 0);
}

// One case of the suite: how to spoil the folder and what the game must then say. The damage runs
// before the game starts, and the prefix it returns goes in front of the command.
struct BadFile {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // Damages the data folder; returns what to put before the command (another user, say).
  std::function<std::string(const std::filesystem::path& dataDir)> damage;
  std::string error;  // what the one error line says
  // Only the last case sets this, to point the game at a path that cannot become a folder.
  std::string dataDirBelow = "";  // the data folder given is this far below the prepared one
};

class BadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, TheGameStartsAndPlaysWithOneClearErrorLine) {
  testing_support::TempDir dir;
  // The prepared folder sits one level below the temporary one, so that err.log stays outside the
  // folder being damaged.
  const std::filesystem::path data = dir / "data";
  std::filesystem::create_directories(data);
  const std::string prefix = GetParam().damage(data);
  const Errors run = RunWithErrors(prefix, kPlay + " --data-dir " + (data / GetParam().dataDirBelow).string(), dir / "err.log");
  EXPECT_EQ(run.status, 0) << run.output;
  // Exactly one line is allowed: a fault reported twice, or one that sets off further errors,
  // fails here as well.
  ASSERT_EQ(run.errorLines.size(), 1u) << testing_support::ReadFile(dir / "err.log");
  EXPECT_NE(run.errorLines[0].find(GetParam().error), std::string::npos) << run.errorLines[0];
  // It played: a stage started and ended.
  EXPECT_NE(run.output.find(R"("event":"stage_result")"), std::string::npos) << run.output;
  // No key in any message.
  const engine::BuildSettings settings = ShippedSettings();
  // Searches the whole of standard error, not just the lines marked as errors.
  for (const std::string& key : {settings.preferenceKey, settings.preferenceDefaultKey, settings.attributionApiKey}) {
    EXPECT_EQ(testing_support::ReadFile(dir / "err.log").find(key), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    E2e, BadFiles,
    ::testing::Values(
        BadFile{"PrefsNotADatabase",
                [](const std::filesystem::path& data) {
                  // 2000 bytes of x lack the header every SQLite file begins with, so the file is
                  // refused as no database at all.
                  testing_support::WriteFile(data / "prefs.sqlite", std::string(2000, 'x'));
                  return std::string();
                },
                "prefs.sqlite is unreadable (file is not a database): moved it to"},
        BadFile{"PrefsTruncated",
                [](const std::filesystem::path& data) {
                  // A real run makes a genuine database first. The cut then leaves its header
                  // intact, so SQLite accepts the file type and fails only when it needs the
                  // missing content.
                  PlayOnce(data);
                  std::filesystem::resize_file(data / "prefs.sqlite", 4096 + 100);
                  return std::string();
                },
                "prefs.sqlite is unreadable (database disk image is malformed): moved it to"},
        BadFile{"PrefsReadOnly",
                [](const std::filesystem::path& data) {
                  // The file has to exist before its write permission can be taken away, so one
                  // normal run comes first.
                  PlayOnce(data);
                  std::filesystem::permissions(data / "prefs.sqlite", std::filesystem::perms::owner_read |
                                                                            std::filesystem::perms::group_read |
                                                                            std::filesystem::perms::others_read);
                  // An ordinary user is already stopped by the permissions, so no prefix is
                  // needed.
                  if (::geteuid() != 0) return std::string();
                  // Root writes whatever the permissions say: play as nobody, who may only read it
                  // (and may write the event log, which is not what this case is about).
                  std::filesystem::permissions(data / "events.jsonl", std::filesystem::perms::all);
                  // Climbs from the data folder to the root, whose parent is itself, which ends
                  // the loop. The other user needs execute permission on every folder along the
                  // way to reach the file; the add option keeps the permissions already there.
                  for (std::filesystem::path up = data; up != up.parent_path(); up = up.parent_path()) {
                    std::filesystem::permissions(up, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
                  }
                  return std::string("setpriv --reuid=65534 --regid=65534 --clear-groups ");
                },
                "cannot save preferences to"},
        BadFile{"ValueNotDigitGroups",
                [](const std::filesystem::path& data) {
                  // Has the length of one group, but the letter stops it being three digits.
                  StoreRaw(data, "stageNo", "04a");
                  return std::string();
                },
                "saved entry \"stageNo\" cannot be read (saved value is not a sequence of three-digit groups)"},
        BadFile{"ValueGroupAbove255",
                [](const std::filesystem::path& data) {
                  // Well formed as a group of three digits, but one more than a byte can hold, so
                  // it gets past the first check and fails the second.
                  StoreRaw(data, "bestScore", "256");
                  return std::string();
                },
                "saved entry \"bestScore\" cannot be read (saved value has a group above 255)"},
        BadFile{"ValueNotANumber",
                [](const std::filesystem::path& data) {
                  // Enciphered here with the right key, so it deciphers without complaint to
                  // "five" and fails only when it is turned into a number.
                  StoreRaw(data, "stageNo", Encrypter(ShippedSettings().preferenceKey).Encipher("five"));
                  return std::string();
                },
                "saved entry \"stageNo\" cannot be read (saved value is not an int)"},
        BadFile{"EventLogNotWritable",
                [](const std::filesystem::path& data) {
                  std::filesystem::create_directories(data / "events.jsonl");  // even root cannot write a folder
                  return std::string();
                },
                "cannot write the event log"},
        BadFile{"DataFolderCannotBeCreated",
                [](const std::filesystem::path& data) {
                  // The game is given file/tumbix below this folder. Since "file" is a regular
                  // file, nothing can be created beneath it.
                  testing_support::WriteFile(data / "file", "a file where a folder would go");
                  return std::string();
                },
                "cannot create the data folder", "file/tumbix"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(BadSettings, AKeyOfTheWrongFormStopsTheStartWithStatusOne) {
  testing_support::TempDir dir;
  // Works on a copy, so the shipped settings stay untouched.
  std::filesystem::copy(e2e::ShippedAssets(), dir / "assets", std::filesystem::copy_options::recursive);
  std::string settings = testing_support::ReadFile(dir / "assets/settings.json");
  const std::string key = ShippedSettings().preferenceKey;
  // The key must appear in the file exactly as it was loaded: if it were not found, replace would
  // throw. The five letters put in its place break the rule of 16.
  settings.replace(settings.find(key), key.size(), "short");
  testing_support::WriteFile(dir / "assets/settings.json", settings);

  struct Case {
    std::string prefix;
    std::string arguments;
    std::string message;
  };
  // The first case spoils the settings file in the copied assets. The second keeps the shipped
  // assets and sets a malformed key through the environment for that one command.
  const std::vector<Case> cases = {
      {"", kPlay + " --assets-dir " + (dir / "assets").string(), "preferenceKey: must be a string of 16 ASCII letters"},
      {"TUMBIX_ATTRIBUTION_KEY=lower-case ", kPlay, "TUMBIX_ATTRIBUTION_KEY: attributionApiKey must be 32 capital letters and digits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Errors run = RunWithErrors(c.prefix, c.arguments + " --data-dir " + (dir / "data").string(), dir / "err.log");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(testing_support::ReadFile(dir / "err.log").find(c.message), std::string::npos) << testing_support::ReadFile(dir / "err.log");
    EXPECT_EQ(testing_support::ReadFile(dir / "err.log").find("short"), std::string::npos);  // no value in the message
    // The start stops before any stage line is printed.
    EXPECT_EQ(run.output, "");
  }
}

// Loading and validate both refuse them with the file named, and neither crashes nor hangs.
TEST(BadStageFiles, RefusedByLoadingAndByValidate) {
  testing_support::TempDir dir;
  std::string deep;
  // Each pass opens an object and an array, so the text nests far past the limit of 200. A parser
  // that recursed without a limit could run out of stack on it.
  for (int i = 0; i < 50000; ++i) deep += R"({"name":"N","children":[)";
  deep += "{}";
  for (int i = 0; i < 50000; ++i) deep += "]}";
  struct Case {
    const char* file;
    std::string text;
    std::string message;  // after "<file>: "
  };
  // The cases fail at different depths: text that ends too early, nesting, a number beyond the
  // range of a double (about 1.8e308), a component type nobody knows, and a prefab cycle. In the
  // cycle, loop.json leads to loop_a, then loop_b, then back to loop_a, which the message names.
  const std::vector<Case> cases = {
      {"cut_short.json", R"({ "name": "Cut", "components": [ { "type": "StageSetting", )", "not valid JSON"},
      {"deep.json", deep, "nested more than 200 levels deep"},
      {"huge_number.json", R"({ "name": "Big", "components": [ { "type": "StageSetting", "timeScale": 1e999 } ] })",
       "not valid JSON"},
      {"unknown_component.json", R"({ "name": "S", "components": [ { "type": "NoSuchThing" } ] })",
       R"(S: components[0]: unknown component type "NoSuchThing")"},
      {"loop.json", R"({ "name": "Loop", "prefab": "prefabs/loop_a" })", "prefabs/loop_a.json: the prefab contains itself"},
  };
  // Two prefabs of the asset folder that hold each other.
  const std::filesystem::path assets = dir / "assets";
  std::filesystem::copy(e2e::ShippedAssets(), assets, std::filesystem::copy_options::recursive);
  testing_support::WriteFile(assets / "prefabs/loop_a.json", R"({ "name": "A", "prefab": "prefabs/loop_b" })");
  testing_support::WriteFile(assets / "prefabs/loop_b.json", R"({ "name": "B", "prefab": "prefabs/loop_a" })");
  const std::string assetsDir = " --assets-dir " + assets.string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path file = dir / c.file;
    testing_support::WriteFile(file, c.text);
    // Validate reports its findings on standard output, while the play run below reports the same
    // message on standard error. That is why the two checks search different places.
    const Errors validate = RunWithErrors("", assetsDir + " validate " + file.string(), dir / "err.log");
    EXPECT_EQ(validate.status, 1);
    EXPECT_NE(validate.output.find(file.string() + ": "), std::string::npos) << validate.output;
    EXPECT_NE(validate.output.find(c.message), std::string::npos) << validate.output;
    const Errors play = RunWithErrors("", kPlay + assetsDir + " --data-dir " + (dir / "data").string() + " --stage-file " + file.string(),
                                     dir / "err.log");
    EXPECT_EQ(play.status, 1);
    EXPECT_NE(testing_support::ReadFile(dir / "err.log").find(c.message), std::string::npos) << testing_support::ReadFile(dir / "err.log");
  }
}

TEST(BadOptions, UnknownOrMalformedOptionsPrintTheUsageAndExitTwo) {
  testing_support::TempDir dir;
  for (const char* arguments : {"--bogus", "--stages", "--stages ten", "--stages -1", "--seed x", "--width 10",
                                "--start-stage -2", "--frames 1.5", "validate", "progress --nope"}) {
    SCOPED_TRACE(arguments);
    // Both streams are merged, so the usage is found whichever one it is printed to.
    const testing_support::CommandResult run =
        testing_support::RunCommand(std::string(TUMBIX_EXECUTABLE) + " " + arguments + " 2>&1");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("Usage: tumbix"), std::string::npos) << run.output;
  }
}

}  // namespace
