// The tumbix executable, headless, on the shipped assets: what it prints, saves and reports.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the built executable as a separate process and checks its exit status, printed lines, event
// log and help text. Tumbix hands its arguments to RunGame, which drops standard error, keeps the
// raw output and also parses the JSON lines from it. Tests of play read the parsed lines, while
// tests of validate read the raw text. Tests that need standard error, an install step or the run
// script call RunCommand themselves. Folders are temporary and made per test, so no saved progress
// passes from one test to another.
struct ProcessRun {
  int status = -1;
  std::vector<nlohmann::json> lines;  // standard output, one JSON object per line
  std::string output;
};

// The executable is shell text and not just a path: the install test passes "cd / && ..." through
// it.
ProcessRun RunGame(const std::string& executable, const std::string& arguments) {
  testing_support::CommandResult result = testing_support::RunCommand(executable + " " + arguments + " 2>/dev/null");
  ProcessRun run{result.status, {}, result.output};
  for (const std::string& line : testing_support::SplitLines(run.output)) {
    // Lines that don't open with a brace are skipped, so validate's plain text leaves this list
    // empty. A line that does open with one but is not valid JSON makes parse throw, which fails
    // the test.
    if (!line.empty() && line.front() == '{') run.lines.push_back(nlohmann::json::parse(line));
  }
  return run;
}

ProcessRun Tumbix(const std::string& arguments) { return RunGame(TUMBIX_EXECUTABLE, arguments); }

}  // namespace

TEST(GameRun, AFreshDeviceStartsAtLevelOneAndReportsIt) {
  testing_support::TempDir data;
  ProcessRun run = Tumbix("--headless --frames 240 --data-dir " + data.path().string());
  ASSERT_EQ(run.status, 0) << run.output;
  // Nothing plays the stage here, so 240 frames are expected to give its start and no result.
  ASSERT_EQ(run.lines.size(), 1u) << run.output;
  EXPECT_EQ(run.lines[0], nlohmann::json::parse(R"({"event":"stage_started","level":1,"stage":"Stage1"})"));

  std::vector<std::string> events = testing_support::SplitLines(testing_support::ReadFile(data / "events.jsonl"));
  ASSERT_FALSE(events.empty());
  // The connection must be logged before any other event, whereas the stage's start may come
  // anywhere after it.
  EXPECT_EQ(events.front(), R"({"event":"attribution_connect"})");
  EXPECT_NE(std::find(events.begin(), events.end(), R"({"event":"progression","status":"Start","name":"Stage1"})"), events.end());
  EXPECT_TRUE(std::filesystem::exists(data / "prefs.sqlite"));
  // The attribution key never reaches the event log.
  std::string settings = testing_support::ReadFile(std::filesystem::path(TUMBIX_SOURCE_DIR) / "assets/settings.json");
  // The last argument lets the parser skip comments in the settings file; the one before it keeps
  // exceptions on for real syntax errors.
  std::string key = nlohmann::json::parse(settings, nullptr, true, true).at("attributionApiKey");
  EXPECT_EQ(testing_support::ReadFile(data / "events.jsonl").find(key), std::string::npos);
}

TEST(GameRun, AStageFilePlaysThatStage) {
  testing_support::TempDir data;
  std::string stage = std::string(TUMBIX_SOURCE_DIR) + "/assets/stages/stage2.json";
  ProcessRun run = Tumbix("--headless --frames 120 --data-dir " + data.path().string() + " --stage-file " + stage);
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(run.lines.size(), 1u) << run.output;
  EXPECT_EQ(run.lines[0].at("stage"), "Stage2");
  // The level comes from the progress, not from the file: stage 2 played on a fresh folder is
  // still level 1.
  EXPECT_EQ(run.lines[0].at("level"), 1);
}

TEST(GameRun, BadInputEndsWithAClearStatus) {
  testing_support::TempDir data;
  testing_support::WriteFile(data / "broken.json", R"({ "name": "Broken", "components": [ { "type": "NoSuchThing" } ] })");
  struct Case {
    std::string arguments;
    int status;
  };
  // Status 1 means the options were understood but the stage could not be loaded. Status 2 means
  // the command line itself was refused, here for a negative count, an unknown option, and a
  // screenshot asked for together with headless.
  for (const Case& c : {Case{"--headless --frames 10 --stage-file " + (data / "broken.json").string() + " --data-dir " + data.path().string(), 1},
                        Case{"--frames -3", 2}, Case{"--bogus", 2}, Case{"--headless --screenshot x.png", 2}}) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Tumbix(c.arguments).status, c.status);
  }
}

TEST(GameRun, ValidateNamesTheFaultyFileAndField) {
  testing_support::TempDir data;
  testing_support::WriteFile(data / "bad_stage.json",
                             R"({ "name": "Bad", "components": [ { "type": "StageSetting", "timeScale": "fast" } ] })");
  std::string good = std::string(TUMBIX_SOURCE_DIR) + "/assets/stages/stage1.json";
  ProcessRun run = Tumbix("validate " + good + " " + (data / "bad_stage.json").string());
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> lines = testing_support::SplitLines(run.output);
  // One line per file, in the order given. The faulty second file must not keep the first from
  // being reported as ok.
  ASSERT_EQ(lines.size(), 2u) << run.output;
  EXPECT_EQ(lines[0], good + ": ok");
  EXPECT_NE(lines[1].find("bad_stage.json"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("StageSetting.timeScale"), std::string::npos) << lines[1];
  // The same good file alone gives 0, so the status 1 above came from the bad one.
  EXPECT_EQ(Tumbix("validate " + good).status, 0);
}

TEST(GameRun, ValidateReportsEveryFaultOfAFileWithItsPlace) {
  testing_support::TempDir data;
  // Three faults of different kinds, in two objects: an unknown field, a wrong type, a reference
  // to an object the file does not have.
  testing_support::WriteFile(data / "faulty.json", R"({ "name": "Faulty", "components": [
      { "type": "StageSetting", "timeScale": "fast", "startTumbixNum": 5, "colour": 1 } ],
    "children": [ { "name": "Generator", "components": [
      { "type": "GeneraterView", "durationMilSec": 300 },
      { "type": "CourseObjectView", "inGameObj": "Course/Nowhere" } ] } ] })");
  ProcessRun run = Tumbix("validate " + (data / "faulty.json").string());
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> lines = testing_support::SplitLines(run.output);
  ASSERT_EQ(lines.size(), 3u) << run.output;
  const std::string file = (data / "faulty.json").string();
  // The whole list is compared, so wording and order both count. Within StageSetting the unknown
  // field comes before the wrong type, although the file has them the other way round. The part
  // after the file name is the object's path, such as Faulty/Generator for the child.
  std::vector<std::string> expected = {
      file + ": Faulty: StageSetting.colour: unknown field",
      file + ": Faulty: StageSetting.timeScale: expected a number, got \"fast\"",
      file + ": Faulty/Generator: CourseObjectView.inGameObj: no object at \"Course/Nowhere\" in this file",
  };
  EXPECT_EQ(lines, expected);
}

TEST(GameRun, AnInstalledCopyFindsItsAssetsBesideItself) {
  testing_support::TempDir prefix;
  // Installs from the existing build folder into a temporary prefix, so the machine's own folders
  // are not touched.
  testing_support::CommandResult install = testing_support::RunCommand(
      std::string(TUMBIX_CMAKE) + " --install " + TUMBIX_BUILD_DIR + " --prefix " + prefix.path().string() + " 2>&1");
  ASSERT_EQ(install.status, 0) << install.output;
  ASSERT_TRUE(std::filesystem::is_regular_file(prefix / "share/tumbix/settings.json"));
  // Started from elsewhere, so neither the working folder nor the source tree can help it.
  ProcessRun run = RunGame("cd / && " + (prefix / "bin/tumbix").string(), "--headless --frames 240 --data-dir " + (prefix / "data").string());
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(run.lines.size(), 1u) << run.output;
  EXPECT_EQ(run.lines[0].at("stage"), "Stage1");
}

TEST(GameRun, TheUsageReadsLikeAnOrdinaryCommandsHelp) {
  testing_support::CommandResult help = testing_support::RunCommand(std::string(TUMBIX_EXECUTABLE) + " --help");
  EXPECT_EQ(help.status, 0);
  // These pieces include the leading spaces and, for most options, the space after the value's
  // name, so they check the layout as well as the words.
  for (const char* line : {"Usage: tumbix [OPTIONS]", "  --width W ", "  --assets-dir DIR ", "  --no-vsync ", "  --frames N ",
                           "  -v,--verbose ", "Exit status:"}) {
    EXPECT_NE(help.output.find(line), std::string::npos) << line << "\n" << help.output;
  }
  // Raw type names, range checks and default markers must not show up in the text meant for users.
  for (const char* tag : {":DIR", ":FILE", ":INT", "INT in", "{false}", ":NONNEGATIVE"}) {
    EXPECT_EQ(help.output.find(tag), std::string::npos) << tag << "\n" << help.output;
  }
}

TEST(GameRun, DebugLinesOnlyWithVerbose) {
  testing_support::TempDir data;
  // The order of the redirections matters: standard error is first joined to the captured stream,
  // then standard output alone is thrown away. The other way round, both would be lost.
  auto errors = [&data](const std::string& flags) {
    return testing_support::RunCommand(std::string(TUMBIX_EXECUTABLE) + " --headless --frames 30 --data-dir " + data.path().string() +
                                       " " + flags + " 2>&1 >/dev/null").output;
  };
  EXPECT_EQ(errors("").find("[debug]"), std::string::npos) << errors("");
  // The earlier calls used this folder too, but 30 frames clear no stage, so the number is still
  // 0.
  EXPECT_NE(errors("--verbose").find("[debug] stageNo = 0"), std::string::npos) << errors("--verbose");
}

// scripts/run with its setup and build steps stood in for by noisy stubs: whatever they print,
// standard output carries only the game's JSON lines (scripts/run | jq works).
TEST(GameRun, TheRunScriptKeepsStandardOutputForTheGamesLines) {
  testing_support::TempDir tree;
  std::filesystem::create_directories(tree / "scripts");
  std::filesystem::create_directories(tree / "build/release/app");
  std::filesystem::create_directories(tree / "bin");
  std::filesystem::copy_file(std::filesystem::path(TUMBIX_SOURCE_DIR) / "scripts/run", tree / "scripts/run");
  // Neither stub's text is valid JSON, so if either reached standard output the check on each line
  // would catch it.
  testing_support::WriteFile(tree / "scripts/setup", "#!/bin/sh\necho 'setup: installing everything'\n");
  testing_support::WriteFile(tree / "bin/cmake", "#!/bin/sh\necho '[100%] Built target tumbix'\n");
  // The real game sits where a release build would put it, so the stub cmake has nothing to build.
  std::filesystem::create_symlink(TUMBIX_EXECUTABLE, tree / "build/release/app/tumbix");
  for (const char* script : {"scripts/run", "scripts/setup", "bin/cmake"}) {
    // The script and both stubs must be executable to be started as commands.
    std::filesystem::permissions(tree / script, std::filesystem::perms::owner_all);
  }
  // Putting the stub folder first in PATH makes its cmake win over the real one. Removing the
  // display variables keeps the run away from the desktop of whoever runs the test.
  testing_support::CommandResult run = testing_support::RunCommand(
      "env -u DISPLAY -u WAYLAND_DISPLAY PATH=" + (tree / "bin").string() + ":$PATH " + (tree / "scripts/run").string() +
      " --data-dir " + (tree / "data").string() + " 2>/dev/null");
  EXPECT_EQ(run.status, 0) << run.output;
  std::vector<std::string> lines = testing_support::SplitLines(run.output);
  // Without this check, a script that printed nothing would pass the loop below.
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    EXPECT_TRUE(nlohmann::json::accept(line)) << line;
  }
}
