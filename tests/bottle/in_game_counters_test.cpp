/*
 * Drives the piece and ruby counters through the in-game manager and checks what the score holds
 * and what the HUD shows. Each test loads the game scene up to the start screen and adds a bare
 * manager to the current stage's object, with no bottle or camera. Calls on that manager change
 * the score, and the labels and visibility of the HUD objects are then read back by path. The last
 * test leaves the counters aside and times presses of the skip button.
 */
#include <gtest/gtest.h>

#include <string>

#include "bottle/in_game_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/stage_manager.h"
#include "tests/game/game_test_scene.h"
#include "ui/in_game_ui_view.h"

namespace {

class InGameCountersTest : public game_test::GameTest {
 protected:
  void SetUp() override {
    Load();
    ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
    hud = scene->Find("Canvas/HUD")->GetComponent<InGameUIView>();
    ASSERT_NE(hud, nullptr);
    inGame = &manager().currentStageManager()->gameObject().AddComponent<InGameManager>();
  }

  std::string Label(const char* path) const { return scene->Find(std::string("Canvas/HUD/") + path)->GetComponent<engine::Text>()->text; }
  bool Shown(const char* path) const { return scene->Find(std::string("Canvas/HUD/") + path)->activeSelf(); }

  InGameUIView* hud = nullptr;
  InGameManager* inGame = nullptr;
};

TEST_F(InGameCountersTest, TheHudFollowsTheCountersThroughAStage) {
  // Stage start: every counter hidden with its plate, both at "0".
  EXPECT_FALSE(Shown("Num"));
  EXPECT_FALSE(Shown("TumbixPlate"));
  EXPECT_FALSE(Shown("RubyNum"));
  EXPECT_FALSE(Shown("RubyPlate"));
  EXPECT_FALSE(Shown("ResultRubyNum"));
  EXPECT_EQ(Label("Num"), "0");

  inGame->GameStart();
  EXPECT_EQ(manager().status(), GameStatusEnum::InGame);
  EXPECT_TRUE(Shown("Num"));
  EXPECT_TRUE(Shown("TumbixIcon"));
  EXPECT_TRUE(Shown("TumbixPlate"));
  EXPECT_TRUE(Shown("RubyNum"));
  EXPECT_TRUE(Shown("RubyPlate"));
  EXPECT_FALSE(Shown("Denom"));
  EXPECT_EQ(Label("Num"), "0") << "no denominator before the first change";

  // Setting the target does not count as a change here; the label takes it up with the next one.
  // 13 up and 1 down leave 12, shown as "12/50".
  score().SetTumbixDenom(50);
  for (int i = 0; i < 13; ++i) inGame->IncreaseTumbix();
  inGame->DecreaseTumbix();
  EXPECT_EQ(score().TumbixScore(), 12);
  EXPECT_EQ(Label("Num"), "12/50");
}

TEST_F(InGameCountersTest, CountersNeverGoBelowZeroAndLeaveTheHudAlone) {
  // Both scores are still 0, so each decrease must be dropped whole, touching neither the number
  // nor the visibility.
  inGame->DecreaseTumbix();
  inGame->DecreaseRuby();
  EXPECT_EQ(score().TumbixScore(), 0);
  EXPECT_EQ(score().RubyScore(), 0);
  EXPECT_EQ(Label("Num"), "0");
  EXPECT_FALSE(Shown("RubyNum")) << "an ignored decrease does not show the ruby counter";
}

TEST_F(InGameCountersTest, ARubyNumberShowsAHiddenRubyCounter) {
  ASSERT_FALSE(Shown("RubyNum"));
  inGame->IncreaseRuby();
  inGame->IncreaseRuby();
  inGame->DecreaseRuby();
  EXPECT_TRUE(Shown("RubyNum"));
  EXPECT_TRUE(Shown("RubyIcon"));
  EXPECT_EQ(Label("RubyNum"), "1");
  EXPECT_EQ(score().RubyScore(), 1);
}

TEST_F(InGameCountersTest, SkipPressesWithinTwoSecondsAreHandledOnce) {
  hud->SetActiveSkipButton(true);
  engine::Button& skip = *scene->Find("Canvas/HUD/Skip")->GetComponent<engine::Button>();
  // A frame runs between showing the button and the first click, which must be accepted.
  scene->RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(skip.Click());
  EXPECT_TRUE(hud->IsSkipRubyCount());
  // The flag is cleared by hand so that a second handled press would show by setting it again.
  hud->SetIsSkipRubyCount(false);
  scene->RunFrames(60);  // one second: the first press is still being handled
  skip.Click();
  EXPECT_FALSE(hud->IsSkipRubyCount()) << "a press during the 2 s handling is dropped";
  // 60 + 90 = 150 frames are 2.5 s since the first press, safely past the 2 s.
  scene->RunFrames(90);
  skip.Click();
  EXPECT_TRUE(hud->IsSkipRubyCount()) << "after the wait the button answers again";
}

}  // namespace
