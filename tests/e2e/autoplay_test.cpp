// The built-in player in the real executable, headless: it clears a stage whose rope holds back
// the pieces it needs, the same way for the same seed; without cuts that stage fails and the
// retry plays it again; a new process goes on from the saved progress.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/tumbix_run.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::Progressions;
using e2e::ReadProgress;
using e2e::RunTumbix;
using e2e::TumbixRun;

// Runs the real game against temporary data folders and compares what it printed with what it left
// on disk. HeldBack builds the options the tests share, RunTumbix turns the printed JSON into
// lines and events, and ReadProgress and Progressions read the folder afterwards. The folder is
// the state that passes between runs: a second run on the same one continues the saved game, while
// a new one begins afresh.
constexpr int kFrameBudget = 6000;  // a stage's load to its result, at 60 frames a second

std::string HeldBack(const testing_support::TempDir& data, const std::string& more) {
  return "--headless --stage-file " + e2e::Fixture("held_back.json") + " --data-dir " + data.path().string() + " " + more;
}

TEST(Autoplay, ClearsAStageWhoseRopeHoldsBackWhatItNeedsAndPlaysTheSameForTheSameSeed) {
  testing_support::TempDir data;
  const TumbixRun run = RunTumbix(HeldBack(data, "--autoplay --seed 7 --stages 2"));
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(run.lines.size(), 4u) << run.output;
  int rubies = 0;
  for (int stage = 0; stage < 2; ++stage) {
    SCOPED_TRACE(stage);
    const nlohmann::json& started = run.lines[2 * stage];
    const nlohmann::json& result = run.lines[2 * stage + 1];
    EXPECT_EQ(started, (nlohmann::json{{"event", "stage_started"}, {"level", stage + 1}, {"stage", "HeldBack"}}));
    EXPECT_EQ(result.at("event"), "stage_result");
    EXPECT_EQ(result.at("level"), stage + 1);
    EXPECT_EQ(result.at("result"), "clear");
    EXPECT_EQ(result.at("tumbixDenom"), 16);
    // The uncut run in the next test ends at 10, so reaching 16 takes the pieces the rope holds.
    EXPECT_GE(result.at("tumbixScore").get<int>(), 16) << "the held pieces went through the x3 box";
    EXPECT_GT(result.at("rubyScore").get<int>(), 0);
    rubies += result.at("rubyScore").get<int>();
    // Despite its name, this value is a sum and not a maximum: with 5 and then 7 rubies it would
    // read 5, then 12.
    EXPECT_EQ(result.at("bestScore"), rubies) << "the running total, this stage's rubies included";
    EXPECT_LE(result.at("frames").get<int>(), kFrameBudget);
  }
  const e2e::SavedProgress progress = ReadProgress(data.path());
  EXPECT_EQ(progress.stageNo, 2) << "the next button after the second clear saved before the run ended";
  EXPECT_EQ(progress.bestScore, rubies);
  EXPECT_EQ(Progressions(data.path()), (std::vector<std::string>{"Start Stage1", "Complete Stage1", "Start Stage2", "Complete Stage2"}));

  // The repeat needs its own folder, since the first one now holds two cleared stages and would
  // start at level 3. The whole output is compared, so frame counts and scores must match too.
  testing_support::TempDir again;
  EXPECT_EQ(RunTumbix(HeldBack(again, "--autoplay --seed 7 --stages 2")).output, run.output);
}

TEST(Autoplay, WithoutCutsTheStageFailsAndTheRetryFromTheFailScreenPlaysItAgain) {
  testing_support::TempDir data;
  const TumbixRun run = RunTumbix(HeldBack(data, "--autoplay-no-cut --seed 7 --stages 2"));
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(run.lines.size(), 4u) << run.output;
  for (int play = 0; play < 2; ++play) {
    SCOPED_TRACE(play);
    EXPECT_EQ(run.lines[2 * play].at("event"), "stage_started");
    EXPECT_EQ(run.lines[2 * play].at("level"), 1) << "a retry plays the same level";
    const nlohmann::json& result = run.lines[2 * play + 1];
    EXPECT_EQ(result.at("result"), "fail");
    EXPECT_EQ(result.at("tumbixScore"), 10) << "only the starting batch: the four pieces past the rope, six held on it";
    EXPECT_EQ(result.at("bestScore"), 0);
    EXPECT_LE(result.at("frames").get<int>(), kFrameBudget);
  }
  EXPECT_EQ(Progressions(data.path()), (std::vector<std::string>{"Start Stage1", "Fail Stage1", "Start Stage1", "Fail Stage1"}))
      << "the continue button sends Fail and loads the stage again";
  // Checks that the entry is absent, which a stored stage number of 0 would not show.
  EXPECT_FALSE(ReadProgress(data.path()).hasStageNo) << "a fail saves nothing";
}

TEST(Autoplay, ANewProcessGoesOnFromTheSavedStageRubyTotalAndRankingPlace) {
  testing_support::TempDir data;
  const TumbixRun first = RunTumbix(HeldBack(data, "--autoplay --seed 3 --stages 1"));
  ASSERT_EQ(first.Events("stage_result").size(), 1u) << first.output;
  const e2e::SavedProgress saved = ReadProgress(data.path());
  ASSERT_EQ(saved.stageNo, 1);
  ASSERT_EQ(saved.bestScore, first.Events("stage_result")[0].at("bestScore").get<int>());

  // The same folder is passed again. The saved stage number 1 counts cleared stages, so this
  // process must start at level 2.
  const TumbixRun second = RunTumbix(HeldBack(data, "--autoplay --seed 3 --stages 1"));
  ASSERT_EQ(second.status, 0) << second.output;
  ASSERT_EQ(second.Events("stage_started").size(), 1u) << second.output;
  EXPECT_EQ(second.Events("stage_started")[0].at("level"), 2);
  const nlohmann::json result = second.Events("stage_result")[0];
  // The new total has to build on the one read from disk. A process that began again from zero
  // would report only its own rubies.
  EXPECT_EQ(result.at("bestScore"), saved.bestScore + result.at("rubyScore").get<int>());
  const e2e::SavedProgress after = ReadProgress(data.path());
  EXPECT_EQ(after.stageNo, 2);
  EXPECT_EQ(after.bestScore, result.at("bestScore").get<int>());
  EXPECT_LT(after.contentPositionY, saved.contentPositionY) << "the ranking list climbed on from the saved place";
}

TEST(Autoplay, StartStageSetsWhereAFreshDataFolderBeginsAndLeavesSavedProgressAlone) {
  testing_support::TempDir data;
  const TumbixRun fresh = RunTumbix(HeldBack(data, "--autoplay --seed 1 --stages 1 --start-stage 4"));
  ASSERT_EQ(fresh.status, 0) << fresh.output;
  ASSERT_FALSE(fresh.lines.empty());
  // The option counts from zero and the level from one, so 4 starts level 5. Clearing that stage
  // then saves 5.
  EXPECT_EQ(fresh.lines[0].at("level"), 5);
  EXPECT_EQ(ReadProgress(data.path()).stageNo, 5);

  const TumbixRun again = RunTumbix(HeldBack(data, "--autoplay --seed 1 --stages 1 --start-stage 0"));
  EXPECT_EQ(again.status, 2) << "a usage error: the folder already holds progress";
  EXPECT_TRUE(again.lines.empty());
  // The refused run must leave the folder as it was, even though it asked for stage 0.
  EXPECT_EQ(ReadProgress(data.path()).stageNo, 5);
}

}  // namespace
