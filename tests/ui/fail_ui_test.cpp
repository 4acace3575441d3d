/*
 * Covers the screen shown when a stage is lost: its two counts, the button that restarts the stage
 * and the skip button. ShowFailure brings the screen up as a loss does, and the tests then click
 * and look at the visible screen, the manager's status and the recorded progression events.
 * Restarts are counted from those events. Running frames between clicks matters, because the
 * continue button ignores clicks for 2 s after one it took.
 */
#include <gtest/gtest.h>

#include "tests/ui/ui_game_test.h"
#include "ui/fail_ui_controller.h"

namespace {

class FailUITest : public ui_test::UIGameTest {
 protected:
  void SetUp() override {
    UIGameTest::SetUp();
    fail = Object("Canvas").GetComponent<FailUIController>();
    ASSERT_NE(fail, nullptr);
  }
  // What the in-game manager does when a stage is lost.
  void ShowFailure(int num, int denom) {
    // The counts are set before the screen is shown, so it does not appear with those of an
    // earlier loss.
    fail->SetResult(num, denom);
    fail->SetActiveFailUI(true);
    manager().FailUI();
    Frame();  // the view's first frame subscribes its buttons
  }

  // Restarts so far: each sends a Fail progression event.
  size_t Restarts() const {
    // Other progression events are recorded in the same list, so only those with the status Fail
    // are counted.
    size_t count = 0;
    for (const auto& event : services.EventsNamed("progression")) count += event.Get("status") == "Fail" ? 1 : 0;
    return count;
  }

  FailUIController* fail = nullptr;
};

TEST_F(FailUITest, ShowsTheCountReachedAndTheCountNeeded) {
  struct Case {
    int num, denom;
    const char* numText;
    const char* denomText;
  };
  // Zero and a negative count are shown as they are, and 1200 appears without a thousands
  // separator.
  for (const Case& c : {Case{12, 50, "12", "50"}, Case{0, 10, "0", "10"}, Case{-3, 1200, "-3", "1200"}}) {
    ShowFailure(c.num, c.denom);
    EXPECT_TRUE(Shown("Canvas/FailUI"));
    EXPECT_EQ(Label("Canvas/FailUI/Num"), c.numText);
    EXPECT_EQ(Label("Canvas/FailUI/Denom"), c.denomText);
  }
  fail->SetActiveFailUI(false);
  EXPECT_FALSE(Shown("Canvas/FailUI"));
  EXPECT_EQ(Label("Canvas/FailUI/Num"), "-3") << "the labels keep their values while hidden";
}

TEST_F(FailUITest, ContinueRestartsTheStageOnceWithinTwoSeconds) {
  ShowFailure(3, 10);
  ASSERT_TRUE(ButtonAt("Canvas/FailUI/Continue").Click());
  EXPECT_EQ(LastProgression(), "Fail Stage1");
  EXPECT_EQ(Restarts(), 1u);
  EXPECT_FALSE(Shown("Canvas/FailUI"));
  EXPECT_EQ(manager().status(), GameStatusEnum::NowLoading);

  // The screen back at once (a double tap reaching it again) while the first click is handled.
  Frame();
  // The first click hid the screen, so it is shown again to give the second click a button to
  // reach.
  fail->SetActiveFailUI(true);
  ButtonAt("Canvas/FailUI/Continue").Click();
  EXPECT_EQ(Restarts(), 1u) << "a second click within 2 s is dropped";
  // The dropped click also leaves the screen up, whereas one that was taken would have hidden it.
  EXPECT_TRUE(Shown("Canvas/FailUI"));

  // Read one frame after the first click, so waiting 2.05 s from here surely passes the 2 s limit.
  const double firstClick = GameTime();
  // The restart has to finish loading before another loss can be staged.
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  while (GameTime() - firstClick < 2.05) Frame();
  ShowFailure(4, 10);
  ASSERT_TRUE(ButtonAt("Canvas/FailUI/Continue").Click());
  EXPECT_EQ(Restarts(), 2u) << "after the wait the button answers again";
}

TEST_F(FailUITest, SkipChangesNothing) {
  ShowFailure(5, 10);
  // Taken after the loss is set up, so that only events caused by the skip click would change it.
  const size_t progressions = ProgressionCount();
  ASSERT_TRUE(ButtonAt("Canvas/FailUI/Skip").Click());
  Frames(30);
  EXPECT_EQ(ProgressionCount(), progressions);
  EXPECT_EQ(manager().status(), GameStatusEnum::FailUI);
  EXPECT_TRUE(Shown("Canvas/FailUI"));
  EXPECT_EQ(Label("Canvas/FailUI/Num"), "5");
  EXPECT_EQ(Label("Canvas/FailUI/Denom"), "10");
}

}  // namespace
