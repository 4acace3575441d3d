/*
 * Drives the clear screen in the running game scene and reads back what a player would see:
 * labels, buttons, key marks and the rank list's scroll position. The sequence tests begin with
 * StartClear, which returns the running sequence as a task, then advance frames by hand and note
 * when things change. The button tests click and check the stage number, the manager's status or
 * the log. The stage level of 3 and the stored total of 100, set before each test, are the base of
 * the expected numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/ui/ui_game_test.h"
#include "ui/clear_ui_controller.h"
#include "ui/world_rank_list_controller.h"

namespace {

class ClearUITest : public ui_test::UIGameTest {
 protected:
  void SetUp() override {
    UIGameTest::SetUp();
    score().SetStageLv(3);
    score().SetBestRubyScore(100);
  }
  ClearUIController& clear() const { return *Object("Canvas").GetComponent<ClearUIController>(); }
  WorldRankListController& list() const { return *Object("Canvas/ClearUI/RankList").GetComponent<WorldRankListController>(); }

  // What the in-game manager does after the squirt-out.
  engine::Task<void> StartClear(int rubies) {
    // The score goes in first because the sequence adds it to the stored total and sets its labels
    // as soon as it is started.
    score().SetRubyScore(rubies);
    manager().StartResultUI();
    clear().DispClearUI(true);
    return clear().StartDispClearUI();
  }
  // The score label after the call and after every frame until the count-up is over, each value
  // once.
  std::vector<int> CountedScores(const engine::Task<void>& sequence) {
    std::vector<int> seen;
    auto look = [&] {
      const int value = std::stoi(Label("Canvas/ClearUI/Score"));
      // Repeats are dropped, so a frame that leaves the label unchanged does not disturb the
      // comparison with the expected list.
      if (seen.empty() || seen.back() != value) seen.push_back(value);
    };
    look();
    // The skip button is visible exactly as long as the count-up runs, so its hiding marks the
    // end; the task check keeps the loop from outliving the sequence.
    while (Shown("Canvas/ClearUI/ScoreSkip") && !sequence.IsDone()) {
      Frame();
      look();
    }
    return seen;
  }
};

TEST_F(ClearUITest, TheSequenceRunsItsStepsInOrderWithItsWaits) {
  engine::GameObject& key = Object("Canvas/ClearUI/Key2On");
  // Turned on beforehand, so that the check below proves the sequence hides a mark and does not
  // merely find it hidden.
  key.SetActive(true);
  engine::Task<void> sequence = StartClear(30);

  // At once: labels with the total before this stage, skip shown, next hidden, every key mark hidden.
  EXPECT_EQ(Label("Canvas/ClearUI/Level"), "3");
  EXPECT_EQ(Label("Canvas/ClearUI/Best"), "100");
  // The stored total is already 100 + 30 while the label still shows 100; the label catches up
  // only after the count-up and its pause.
  EXPECT_EQ(score().BestRubyScore(), 130);
  EXPECT_EQ(Label("Canvas/ClearUI/Score"), "0");
  EXPECT_TRUE(Shown("Canvas/ClearUI/ScoreSkip"));
  EXPECT_FALSE(Shown("Canvas/ClearUI/NoThanks"));
  for (const char* mark : {"Key1On", "Key1Off", "Key2On", "Key2Off", "Key3On", "Key3Off"}) {
    EXPECT_FALSE(Shown(std::string("Canvas/ClearUI/") + mark)) << mark;
  }

  // Then: the count-up (one frame per point under 500), 1 s, the new total and the roll, the
  // list's 1 s countdown and 1.5 s scroll, 0.5 s, the next button.
  const double begin = GameTime();
  // Each time is taken at the first frame that shows the change; -1 means not seen yet, and would
  // make the checks below fail.
  double countEnd = -1, bestShown = -1, rolled = -1, nextShown = -1;
  for (int i = 0; i < 600 && !sequence.IsDone(); ++i) {
    Frame();
    const double t = GameTime() - begin;
    if (countEnd < 0 && !Shown("Canvas/ClearUI/ScoreSkip")) {
      countEnd = t;
      EXPECT_EQ(Label("Canvas/ClearUI/Score"), "30");
    }
    if (bestShown < 0 && Label("Canvas/ClearUI/Best") == "130") bestShown = t;
    // 25940 is where the list rests before it rolls, so the first other value marks the start of
    // the scroll.
    if (rolled < 0 && list().GetNowContetnPosY() != 25940.0f) rolled = t;
    if (nextShown < 0 && Shown("Canvas/ClearUI/NoThanks")) nextShown = t;
  }
  ASSERT_TRUE(sequence.IsDone());
  const double frame = 1.0 / 60.0;
  // Thirty points at one a frame, and one more frame in which the count-up finds itself finished
  // and hides the skip button.
  EXPECT_NEAR(countEnd, 31 * frame, 1.5 * frame);
  EXPECT_NEAR(bestShown - countEnd, 1.0, 1.5 * frame);
  EXPECT_NEAR(rolled, bestShown, 0.5 * frame) << "the roll follows the new total at once";
  // 500 below the resting position. The skip test below moves 1000 for ten places, so a place is
  // 100 and this roll covers five.
  EXPECT_EQ(list().GetNowContetnPosY(), 25440.0f);
  EXPECT_NEAR(nextShown - rolled, 1.0 + 1.5 + 0.5, 3 * frame);
  EXPECT_EQ(Label("Canvas/ClearUI/Score"), "30");
  EXPECT_EQ(manager().status(), GameStatusEnum::ResultUI) << "the in-game manager ends the result phase";
}

TEST_F(ClearUITest, TheScoreCountsByTensThenTwosThenOnesPerFrame) {
  engine::Task<void> sequence = StartClear(1234);
  std::vector<int> expected;
  // The step depends on what is left: ten while more than 1000 remain, two down to 500, then one.
  // At 230 there are 1004 left, so the next value is 234, not 240, and the twos end at 734, where
  // 500 remain.
  for (int shown = 0; shown <= 230; shown += 10) expected.push_back(shown);
  for (int shown = 234; shown <= 734; shown += 2) expected.push_back(shown);
  for (int shown = 735; shown <= 1234; ++shown) expected.push_back(shown);
  EXPECT_EQ(CountedScores(sequence), expected);
}

TEST_F(ClearUITest, AScoreOfZeroShowsZeroAfterOneFrameAndKeepsTheTotal) {
  engine::Task<void> sequence = StartClear(0);
  EXPECT_EQ(Label("Canvas/ClearUI/Score"), "0");
  EXPECT_EQ(Label("Canvas/ClearUI/Best"), "100");
  // Even with nothing to count the sequence spends one frame in the count-up before it hides the
  // skip button.
  Frame();
  EXPECT_FALSE(Shown("Canvas/ClearUI/ScoreSkip")) << "the count-up took one frame";
  ASSERT_GE(FramesUntilDone(sequence, 600), 0);
  EXPECT_EQ(Label("Canvas/ClearUI/Score"), "0");
  EXPECT_EQ(Label("Canvas/ClearUI/Best"), "100");
  EXPECT_EQ(score().BestRubyScore(), 100);
}

TEST_F(ClearUITest, TheScoreSkipShowsTheTotalAtTheNextStepAndTheRestRunsOn) {
  engine::Task<void> sequence = StartClear(5000);
  // Two frames leave the count far short of 5000, so the full score seen later can only come from
  // the skip.
  Frames(2);
  ASSERT_TRUE(Shown("Canvas/ClearUI/ScoreSkip"));
  ASSERT_NE(Label("Canvas/ClearUI/Score"), "5000");
  ASSERT_TRUE(ButtonAt("Canvas/ClearUI/ScoreSkip").Click());
  // The click only sets a flag; the label changes when the sequence takes its next step, one frame
  // later.
  EXPECT_TRUE(clear().isTapScoreSkip());
  Frame();
  EXPECT_EQ(Label("Canvas/ClearUI/Score"), "5000");
  EXPECT_FALSE(Shown("Canvas/ClearUI/ScoreSkip"));
  ASSERT_GE(FramesUntilDone(sequence, 600), 0);
  EXPECT_EQ(Label("Canvas/ClearUI/Best"), "5100");
  EXPECT_EQ(list().GetNowContetnPosY(), 24940.0f) << "5000 rubies: ten places";
  EXPECT_TRUE(Shown("Canvas/ClearUI/NoThanks"));

  // The next clear starts without the skip.
  engine::Task<void> again = StartClear(800);
  EXPECT_FALSE(clear().isTapScoreSkip());
  Frames(5);
  // 800 is under the limit for tens, so five frames at two each show 10.
  EXPECT_EQ(Label("Canvas/ClearUI/Score"), "10") << "counting again, two a frame";
}

TEST_F(ClearUITest, NextIsDroppedDuringTheSequenceAndTakenOnceAfterIt) {
  engine::Task<void> sequence = StartClear(10);
  ASSERT_GE(FramesUntilDone(sequence, 600), 0);
  engine::Button& next = ButtonAt("Canvas/ClearUI/NoThanks");
  ASSERT_TRUE(next.Click());
  // The stage number shows whether a click got through: it goes up by one for each next stage
  // started.
  EXPECT_EQ(manager().stageNo(), 0) << "status ResultUI: dropped";
  EXPECT_TRUE(Shown("Canvas/ClearUI"));

  // Stands in for the in-game manager, which ends the result phase in play; the button acts only
  // from then on.
  manager().EndResultUI();
  ASSERT_TRUE(next.Click()) << "a dropped click leaves the button free at once";
  EXPECT_EQ(manager().stageNo(), 1);
  EXPECT_FALSE(Shown("Canvas/ClearUI"));
  EXPECT_EQ(manager().status(), GameStatusEnum::NowLoading);

  clear().DispClearUI(true);  // a quick second tap finds the screen again
  // Puts the status back to where a click would be taken, so only the 2 s wait can be what stops
  // the next one.
  manager().EndResultUI();
  next.Click();
  EXPECT_EQ(manager().stageNo(), 1) << "a second click within 2 s starts no further stage";
  // 121 frames at 60 a second are just over 2 s.
  Frames(121);
  manager().EndResultUI();
  clear().DispClearUI(true);
  next.Click();
  EXPECT_EQ(manager().stageNo(), 2);
}

TEST_F(ClearUITest, ScoreUpOnlyLogsOncePerTwoSeconds) {
  engine::log::LogCapture log(engine::log::Level::Debug);
  engine::Task<void> sequence = StartClear(10);
  Frame();
  engine::Button& scoreUp = ButtonAt("Canvas/ClearUI/ScoreUp");
  scoreUp.Click();
  Frames(60);
  scoreUp.Click();
  EXPECT_EQ(log.Count("ScoreUpButton fire"), 1u);
  // 121 frames after the first click but only 61 after the dropped one, so a dropped click does
  // not start the 2 s again.
  Frames(61);
  scoreUp.Click();
  EXPECT_EQ(log.Count("ScoreUpButton fire"), 2u);
}

TEST_F(ClearUITest, KeyMarksShowOnOrOff) {
  clear().DispClearUI(true);
  ClearUIView& view = *Object("Canvas/ClearUI").GetComponent<ClearUIView>();
  // Each mark is a pair of pictures: true shows On and hides Off, false the reverse.
  // SetAllKeyMark(false) differs in that it hides both.
  view.SetKeyMark1Active(true);
  view.SetKeyMark3Active(false);
  EXPECT_TRUE(Shown("Canvas/ClearUI/Key1On"));
  EXPECT_FALSE(Shown("Canvas/ClearUI/Key1Off"));
  EXPECT_FALSE(Shown("Canvas/ClearUI/Key3On"));
  EXPECT_TRUE(Shown("Canvas/ClearUI/Key3Off"));
  view.SetAllKeyMark(false);
  EXPECT_FALSE(Shown("Canvas/ClearUI/Key1On"));
  EXPECT_FALSE(Shown("Canvas/ClearUI/Key3Off"));
}

}  // namespace
