/*
 * Drives the ruby count-up routine frame by frame through the real scene and checks three things
 * together: the stored score, the two ruby labels and the game time spent. A test normally starts
 * the routine first and then feeds it batches of points, each tagged with a rate tier, because the
 * start discards what was pending. The routine moves pending points into the score over several
 * frames and finishes when a wait runs out with nothing new, or early when the skip is set and the
 * expected tier has arrived.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/ui_game_test.h"
#include "ui/in_game_ui_view.h"
#include "ui/score_count_up_controller.h"

namespace {

class ScoreCountUpTest : public ui_test::UIGameTest {
 protected:
  void SetUp() override {
    UIGameTest::SetUp();
    // The base SetUp has to come first, since it loads the scene these paths are looked up in.
    // Both pointers are borrowed from that scene.
    countUp = Object("Canvas").GetComponent<ScoreCountUpController>();
    hud = Object("Canvas/HUD").GetComponent<InGameUIView>();
    ASSERT_NE(countUp, nullptr);
    countUp->Initialize();
    // This changes the stored score and leaves the labels alone, so they still show 0 until the
    // routine first writes. The tests use that gap to tell a written value from an untouched
    // label.
    score().SetRubyScore(kRubiesBefore);
  }

  // The ruby counter after the call and after every frame until the routine ends, each value
  // once; both ruby counters always agree.
  std::vector<int> CountedLabels(engine::Task<void>& task) {
    std::vector<int> seen;
    auto look = [&] {
      const std::string shown = Label("Canvas/HUD/RubyNum");
      EXPECT_EQ(Label("Canvas/HUD/ResultRubyNum"), shown);
      const int value = std::stoi(shown);
      // Only a change from the last value is kept, so frames spent waiting add nothing, while a
      // counter that went back would show up as an extra entry.
      if (seen.empty() || seen.back() != value) seen.push_back(value);
    };
    look();
    // The limit stops a routine that never ends from hanging the test. The caller still has to
    // check task.IsDone(), because a list cut short is returned in the same way.
    for (int i = 0; i < 5000 && !task.IsDone(); ++i) {
      Frame();
      look();
    }
    return seen;
  }

  static constexpr int kRubiesBefore = 7;  // from the bottle, before the bonus
  ScoreCountUpController* countUp = nullptr;
  InGameUIView* hud = nullptr;
};

TEST_F(ScoreCountUpTest, WithNothingAddedItEndsAfterFourSecondsOfGameTime) {
  const double begin = GameTime();
  engine::Task<void> task = countUp->CountUpRubyScore(RateEnum::X100);
  // The call itself runs the routine up to its first wait, so the flag is set before any frame has
  // passed.
  EXPECT_TRUE(countUp->isWaitRubyCount());
  ASSERT_GE(FramesUntilDone(task), 0);
  // Time moves in frames of 1/60 s, so the end can only be pinned to a frame; the tolerance is one
  // and a half frames either way.
  EXPECT_NEAR(GameTime() - begin, 4.0, 1.5 / 60.0);
  EXPECT_EQ(score().RubyScore(), kRubiesBefore);
  EXPECT_EQ(Label("Canvas/HUD/RubyNum"), "0") << "nothing counted, nothing written";
}

TEST_F(ScoreCountUpTest, LargeCountsMoveInStepsOfAHundredThenTenThenTwoThenOne) {
  engine::Task<void> task = countUp->CountUpRubyScore(RateEnum::X100);
  countUp->AddRubyScoreForCountUp(2345, RateEnum::X20);  // the squirt's first tier, after the start
  const double countStart = GameTime();

  // 45 points at first, 100 a frame to 345 counted (2001 pending), 10 a frame to 1345 (1001
  // pending), 2 a frame to 1847 (499 pending), then one a frame to the end.
  std::vector<int> expected{0};  // the counter as the stage start left it
  // On the labels the hundreds read 52 to 352, the tens 362 to 1352, the twos 1354 to 1854 and the
  // ones 1855 to 2352, as the 7 earlier rubies are part of what is shown.
  for (int counted = 45; counted <= 345; counted += 100) expected.push_back(kRubiesBefore + counted);
  for (int counted = 355; counted <= 1345; counted += 10) expected.push_back(kRubiesBefore + counted);
  for (int counted = 1347; counted <= 1847; counted += 2) expected.push_back(kRubiesBefore + counted);
  for (int counted = 1848; counted <= 2345; ++counted) expected.push_back(kRubiesBefore + counted);

  const std::vector<int> seen = CountedLabels(task);
  ASSERT_TRUE(task.IsDone());
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(score().RubyScore(), kRubiesBefore + 2345);
  EXPECT_EQ(countUp->rubyScore(), 0);
  // One written value per frame from the next frame on, then the 2 s wait for a further batch.
  const double countFrames = static_cast<double>(expected.size());
  // The list holds 1 + 4 + 100 + 251 + 498 = 854 values, so about 14.2 s of counting and 2 s of
  // waiting, some 16.2 s in all.
  EXPECT_NEAR(GameTime() - countStart, countFrames / 60.0 + 2.0, 1.5 / 60.0);
}

TEST_F(ScoreCountUpTest, OnePendingPointIsWrittenThenTwoSecondsAreWaited) {
  const double begin = GameTime();
  engine::Task<void> task = countUp->CountUpRubyScore(RateEnum::X20);
  countUp->AddRubyScoreForCountUp(1, RateEnum::X20);
  Frame();
  EXPECT_EQ(score().RubyScore(), kRubiesBefore + 1);
  EXPECT_EQ(Label("Canvas/HUD/RubyNum"), std::to_string(kRubiesBefore + 1));
  ASSERT_GE(FramesUntilDone(task), 0);
  // Two frames for a single point: one writes it, and the next takes it off the pending count
  // before the wait begins.
  EXPECT_NEAR(GameTime() - begin, 2.0 / 60.0 + 2.0, 1.5 / 60.0);
}

TEST_F(ScoreCountUpTest, BatchesKeepTheRoutineGoingAndAnEmptyBatchWaitsAfresh) {
  const double begin = GameTime();
  engine::Task<void> task = countUp->CountUpRubyScore(RateEnum::X60);
  Frames(180);  // three of the four seconds
  // Even a batch of zero ends the current wait, and the wait that follows lasts two seconds, not
  // four.
  countUp->AddRubyScoreForCountUp(0, RateEnum::X20);
  EXPECT_FALSE(countUp->isWaitRubyCount());
  Frame();
  EXPECT_TRUE(countUp->isWaitRubyCount()) << "nothing pending: waiting again";
  Frames(90);  // past the first four seconds, inside the fresh two
  ASSERT_FALSE(task.IsDone());
  countUp->AddRubyScoreForCountUp(3, RateEnum::X40);  // a batch during the wait counts on
  ASSERT_GE(FramesUntilDone(task), 0);
  EXPECT_EQ(score().RubyScore(), kRubiesBefore + 3);
  // 3 s, then 1.5 s inside the fresh wait, then three frames for three points and a last 2 s:
  // about 6.55 s.
  EXPECT_NEAR(GameTime() - begin, 4.5 + 3.0 / 60.0 + 2.0, 2.5 / 60.0);
}

TEST_F(ScoreCountUpTest, TheSkipWaitsForTheExpectedTier) {
  engine::Task<void> task = countUp->CountUpRubyScore(RateEnum::X60);
  countUp->AddRubyScoreForCountUp(1500, RateEnum::X20);
  hud->SetIsSkipRubyCount(true);
  Frames(3);
  ASSERT_FALSE(task.IsDone()) << "the latest tier is not the expected one: counting goes on";
  const int counted = score().RubyScore() - kRubiesBefore;
  EXPECT_GT(counted, 0);
  // The score runs one point ahead of the pending count between frames: with 300 counted, 1201
  // would still be pending.
  EXPECT_EQ(countUp->rubyScore(), 1500 - counted + 1) << "the point of the frame's write is taken after the wait";

  // This batch brings the expected tier, so the next frame adds everything left from both batches
  // at once, 1500 + 4000.
  countUp->AddRubyScoreForCountUp(4000, RateEnum::X60);
  Frame();
  ASSERT_TRUE(task.IsDone());
  EXPECT_EQ(score().RubyScore(), kRubiesBefore + 5500);
  EXPECT_EQ(countUp->rubyScore(), 0);
  EXPECT_FALSE(countUp->isWaitRubyCount());
  EXPECT_EQ(Label("Canvas/HUD/RubyNum"), std::to_string(kRubiesBefore + 5500));
  EXPECT_EQ(Label("Canvas/HUD/ResultRubyNum"), std::to_string(kRubiesBefore + 5500));
}

TEST_F(ScoreCountUpTest, NoTierExpectedWithTheSkipSetEndsAtOnceAddingNothing) {
  hud->SetIsSkipRubyCount(true);
  // After Initialize the latest tier is NONE as well, so the skip condition already holds and the
  // task is done before any frame runs. The skip flag stays set.
  engine::Task<void> task = countUp->CountUpRubyScore(RateEnum::NONE);
  EXPECT_TRUE(task.IsDone());
  EXPECT_EQ(score().RubyScore(), kRubiesBefore);
  EXPECT_TRUE(countUp->IsSkipRubyCounter());
}

TEST_F(ScoreCountUpTest, TheHudSkipButtonEndsTheCount) {
  countUp->SetActiveRubyCounterSkip(true);
  EXPECT_TRUE(Shown("Canvas/HUD/Skip"));
  engine::Task<void> task = countUp->CountUpRubyScore(RateEnum::X100);
  // The expected tier is already in, so the button is the one thing the skip still lacks.
  countUp->AddRubyScoreForCountUp(3000, RateEnum::X100);
  Frames(2);
  ASSERT_TRUE(ButtonAt("Canvas/HUD/Skip").Click());
  Frame();
  EXPECT_TRUE(task.IsDone());
  EXPECT_EQ(score().RubyScore(), kRubiesBefore + 3000);
  countUp->SetActiveRubyCounterSkip(false);
  EXPECT_FALSE(Shown("Canvas/HUD/Skip"));
}

TEST_F(ScoreCountUpTest, PointsAddedBeforeTheStartAreNotCounted) {
  // The routine starts by waiting; the squirt adds its tiers only once it runs.
  countUp->AddRubyScoreForCountUp(50, RateEnum::X20);
  // Starting puts the routine into its waiting state, and the 50 points added earlier never reach
  // the score.
  engine::Task<void> task = countUp->CountUpRubyScore(RateEnum::X20);
  EXPECT_TRUE(countUp->isWaitRubyCount());
  ASSERT_GE(FramesUntilDone(task), 0);
  EXPECT_EQ(score().RubyScore(), kRubiesBefore);
}

TEST_F(ScoreCountUpTest, InitializeForgetsPendingPointsAndTheTier) {
  countUp->AddRubyScoreForCountUp(12, RateEnum::X40);
  countUp->Initialize();
  EXPECT_EQ(countUp->rubyScore(), 0);
  EXPECT_FALSE(countUp->isWaitRubyCount());
  EXPECT_EQ(countUp->nowKind(), RateEnum::NONE);
}

}  // namespace
