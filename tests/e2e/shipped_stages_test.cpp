// The shipped game as it stands: the autoplayer clears every stage template of the scene in
// order, each within the frame budget, and what it printed agrees with the progress it saved and
// the events it logged. validate passes every shipped file and names each fault of broken ones.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/tumbix_run.h"
#include "tests/support/temp_dir.h"

namespace {

// The most frames one stage may take to clear. It is checked against each stage's own result and
// also sizes the cap of the whole run.
constexpr int kFrameBudget = 6000;

// Counts the stage templates in scene.json itself, so a stage added there is played without an
// edit here. It looks at the scene's top-level objects only, and the first TumbixGameManager found
// decides. With none the count is 0, which the test refuses before it runs anything.
int ShippedStageCount() {
  const nlohmann::json scene = nlohmann::json::parse(testing_support::ReadFile(e2e::ShippedAssets() / "scene.json"));
  for (const nlohmann::json& object : scene.at("objects")) {
    // An object without components or a component without a type is passed over, but a manager
    // that lacks stageTemplates throws.
    for (const nlohmann::json& component : object.value("components", nlohmann::json::array())) {
      if (component.value("type", "") == "TumbixGameManager") return static_cast<int>(component.at("stageTemplates").size());
    }
  }
  return 0;
}

TEST(ShippedStages, TheAutoplayerClearsEveryStageInOrderWithinTheFrameBudget) {
  const int stages = ShippedStageCount();
  ASSERT_GT(stages, 0);
  testing_support::TempDir data;
  // The repeat run needs a folder of its own: in the first one it would find saved progress and no
  // longer start from the same state.
  testing_support::TempDir again;
  // The frame cap only ends a run that would hang; a stage that needs it has failed the budget.
  const std::string arguments =
      "--headless --autoplay --seed 5 --stages " + std::to_string(stages) + " --frames " + std::to_string(stages * (kFrameBudget + 300));
  // The cap leaves each stage 300 frames beyond its budget. With 10 stages it would be 63000, so a
  // stage that is a little late can still finish and then fail on its own frame count.
  const e2e::TumbixRun run = e2e::RunTumbix(arguments + " --data-dir " + data.path().string());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(e2e::RunTumbix(arguments + " --data-dir " + again.path().string()).output, run.output) << "the same seed plays the same";
  const std::vector<nlohmann::json> results = run.Events("stage_result");
  // Both sizes are asserted, not just expected, because the loop indexes both lists up to stages -
  // 1.
  ASSERT_EQ(results.size(), static_cast<size_t>(stages)) << run.output;
  ASSERT_EQ(run.Events("stage_started").size(), static_cast<size_t>(stages)) << run.output;
  int rubies = 0;
  std::vector<std::string> expectedEvents;
  for (int i = 0; i < stages; ++i) {
    const nlohmann::json& result = results[static_cast<size_t>(i)];
    SCOPED_TRACE(result.dump());
    EXPECT_EQ(result.at("level"), i + 1);
    EXPECT_EQ(result.at("stage"), run.Events("stage_started")[static_cast<size_t>(i)].at("stage"));
    EXPECT_EQ(result.at("result"), "clear");
    EXPECT_GE(result.at("tumbixScore").get<int>(), result.at("tumbixDenom").get<int>());
    EXPECT_LE(result.at("frames").get<int>(), kFrameBudget);
    rubies += result.at("rubyScore").get<int>();
    // bestScore is a running total over the run: stages with rubyScore 3 and then 4 must report 3
    // and then 7.
    EXPECT_EQ(result.at("bestScore"), rubies);
    const std::string name = "Stage" + std::to_string(i + 1);
    // Stages are named from 1, and the finished list is compared whole, so a missing, extra or
    // swapped event fails the test.
    expectedEvents.push_back("Start " + name);
    expectedEvents.push_back("Complete " + name);
  }
  const e2e::SavedProgress progress = e2e::ReadProgress(data.path());
  EXPECT_EQ(progress.stageNo, stages);
  EXPECT_EQ(progress.bestScore, rubies);
  EXPECT_EQ(e2e::Progressions(data.path()), expectedEvents) << "one Start and one Complete per stage, no Fail";
}

TEST(Validate, PassesEveryShippedFile) {
  std::vector<std::string> files = {(e2e::ShippedAssets() / "scene.json").string()};
  // The iterator gives the files in no fixed order, so the checks below look each file up by its
  // path instead of by position.
  for (const auto& entry : std::filesystem::directory_iterator(e2e::ShippedAssets() / "stages")) files.push_back(entry.path().string());
  std::string arguments = "validate";
  for (const std::string& file : files) arguments += " " + file;
  const e2e::TumbixRun run = e2e::RunTumbix(arguments);
  EXPECT_EQ(run.status, 0) << run.output;
  const std::vector<std::string> lines = testing_support::SplitLines(run.output);
  // One distinct line per file leaves no room for a fault line beside the ok lines that the next
  // check demands.
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), files.size()) << run.output;
  for (const std::string& file : files) EXPECT_NE(run.output.find(file + ": ok"), std::string::npos) << file;
}

// Checks both ways: each listed fault must be reported, and the number of lines must match, so a
// fault nobody listed fails too.
TEST(Validate, NamesEveryFaultOfABrokenStageWithItsFileAndObject) {
  struct Fault {
    std::string object;  // the object path the line names
    std::string what;    // a part of what it says
  };
  struct Case {
    std::string file;
    std::vector<Fault> faults;
  };
  const std::vector<Case> cases = {
      {"broken_stage.json",
       {{"Broken", "0 objects tagged \"Course\""},
        {"Broken", "no generator (GeneraterView)"},
        {"Broken", "StageManager.generaterView is not set"},
        {"Broken/Bottle", "the bottle has no cap"},
        {"Broken", "rateUpBoxViews lists 2 views but StageSetting.rateUpBoxDatas holds 1"},
        {"Broken/Course/Stray", "not in GimmickInitializeController.cameraLineViews"},
        {"Broken/Course/LineLow", "checkpoint Point02 at y 2 is not below Point01 at y -6"},
        {"Broken/Course/Rope", "RopeParentController.leftRope is not set"},
        {"Broken/Course/Rope", "RopeParentController.rightRope is not set"},
        {"Broken/Course/Rope/Intact/joint2", "on layer 0"},
        {"Broken/Course/Rope/Intact/knot", "named \"joint\" and its number, 1 to the rope's jointNum 3"},
        {"Broken/Course/Rope/Intact", "no joint3"}}},
      {"broken_root.json",
       {{"NoManager", "no StageManager on the stage's root"},
        {"NoManager", "2 StageSetting components (needs exactly one): NoManager, NoManager/Second"},
        {"NoManager", "2 objects tagged \"Course\""},
        {"NoManager", "no generator"},
        {"NoManager", "no bottle"},
        {"NoManager", "no InGameManager"}}},
      // A field out of its range is a fault of the load itself, reported before the game's rules.
      {"no_room.json", {{"NoRoom", "StageSetting.maxTumbixInBottle: must be above 0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = e2e::Fixture(c.file);
    const e2e::TumbixRun run = e2e::RunTumbix("validate " + file);
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> lines = testing_support::SplitLines(run.output);
    // Only an expectation, so that on a wrong count the loop still tells which of the faults went
    // unreported.
    EXPECT_EQ(lines.size(), c.faults.size()) << run.output;
    for (const Fault& fault : c.faults) {
      const std::string start = file + ": " + fault.object + ": ";
      // The line must begin with the file and the whole object path. The colon after the path
      // keeps "Broken" from matching a line about "Broken/Bottle", while the fault's text may
      // stand anywhere in the line.
      const bool named = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.rfind(start, 0) == 0 && line.find(fault.what) != std::string::npos;
      });
      EXPECT_TRUE(named) << start << "... " << fault.what << "\n" << run.output;
    }
  }
}

}  // namespace
