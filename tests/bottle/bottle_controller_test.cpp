// The bottle's entry window on scaled time, reported exactly once, and the finale's requests
// reaching the bottle's visuals.

#include <gtest/gtest.h>

#include "bottle_stage.h"

using bottle_test::BottleStageTest;

namespace {

// Places a bottle with a chosen close duration and a target of 10, then runs the one frame that
// makes the bottle read them.
class EntryWindowTest : public BottleStageTest {
 protected:
  // The bottle's first frame reads `closeDuration` from the stage's settings.
  void Open(float closeDuration) {
    // The settings are written between placing the bottle and its first frame; written after that
    // frame, the duration would come too late. A failed assertion below leaves only this helper,
    // not the calling test.
    PlaceBottle();
    setting->tumbixBottleData.tumbixEnterCloseDuration = closeDuration;
    score().SetTumbixDenom(10);
    scene->RunFrame(1.0f / 60.0f);
    ASSERT_FLOAT_EQ(bottle->enterCutDuration(), closeDuration);
  }
};

TEST_F(EntryWindowTest, TheWindowClosesOnTheFirstFrameThatReachesTheDurationAndReportsOnce) {
  Open(0.5f);
  engine::log::LogCapture log(engine::log::Level::Debug);
  EXPECT_FALSE(Part("Puddle").activeSelf()) << "the first frame hides the puddle";
  // Steps of 0.25 s add up to exactly 0.5 in binary, so the test can check the closing frame
  // without rounding error.
  scene->RunFrame(0.25f);
  EXPECT_EQ(bottle->enterCutTime(), 0.0f) << "the countdown waits for the first piece";

  bottle->InsertTumbixOrRuby(false);
  EXPECT_TRUE(bottle->IsTumbixEnterStart());
  EXPECT_TRUE(inGame->IsTumbixEnterStart());
  scene->RunFrame(0.25f);
  // 0.25 s had already passed. Without the restart, the next frame would reach 0.5 s and close the
  // window too early.
  bottle->InsertTumbixOrRuby(false);  // a further piece starts the countdown again
  scene->RunFrame(0.25f);
  EXPECT_FALSE(bottle->isTumbixEnterEnd());
  scene->RunFrame(0.25f);  // 0.5 s since the latest piece: reaching the duration is enough
  EXPECT_TRUE(bottle->isTumbixEnterEnd());
  EXPECT_EQ(log.Count("EndTumbixInBottle"), 1u);
  // The score is 0 against the target of 10 set in Open.
  EXPECT_EQ(manager().status(), GameStatusEnum::FailUI) << "no piece counted: below the target";
  EXPECT_EQ(score().TumbixScore(), 0) << "a normal piece in the bottle changes no counter";

  // A ruby after closing still counts; the window stays closed and is not reported again.
  bottle->InsertTumbixOrRuby(true);
  // Gives a second report 120 frames in which to show up before the count is checked again.
  scene->RunFrames(120);
  EXPECT_EQ(score().RubyScore(), 1);
  EXPECT_TRUE(bottle->isTumbixEnterEnd());
  EXPECT_EQ(log.Count("EndTumbixInBottle"), 1u);
}

TEST_F(EntryWindowTest, ADurationOfZeroClosesOnTheFirstFrameAfterTheFirstPiece) {
  Open(0.0f);
  engine::log::LogCapture log(engine::log::Level::Debug);
  // With a duration of zero, elapsed time alone would already be enough, so these frames show that
  // the window also needs a first piece.
  scene->RunFrames(3);
  EXPECT_FALSE(bottle->isTumbixEnterEnd());
  bottle->InsertTumbixOrRuby(true);
  EXPECT_EQ(score().RubyScore(), 1);
  scene->RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(bottle->isTumbixEnterEnd());
  EXPECT_EQ(log.Count("EndTumbixInBottle"), 1u);
}

TEST_F(EntryWindowTest, WithoutAViewPiecesNeitherShowNorCountAndTheWindowNeverOpens) {
  Open(0.5f);
  // Removed after the first frame, so the bottle has started normally. A ruby is used next because
  // it would otherwise raise the counter.
  bottle->bottleView = nullptr;
  bottle->InsertTumbixOrRuby(true);
  scene->RunFrames(60);
  EXPECT_FALSE(bottle->IsTumbixEnterStart());
  EXPECT_EQ(score().RubyScore(), 0);
}

TEST_F(EntryWindowTest, AnEnteringPieceFlashesAndShakesTheBottle) {
  // Five seconds keep the window open while the effects are checked.
  Open(5.0f);
  auto* flash = Part("Flash").GetComponent<engine::ParticleSystem>();
  ASSERT_FALSE(flash->isPlaying());
  bottle->InsertTumbixOrRuby(false);
  scene->RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(flash->isPlaying());
  EXPECT_TRUE(view->isSaveTumbixShaking());
  // The shake shows as a squash: after one frame the body is lower than its full height of 1.
  EXPECT_LT(Part("Body").transform().localScale().y, 1.0f);
}

// Needs no entry window, so it uses the base fixture and runs the first frame itself.
TEST_F(BottleStageTest, TheSquirtOutRequestsShowThePuddleAndMoveTheSplash) {
  PlaceBottle();
  scene->RunFrame(1.0f / 60.0f);
  ASSERT_FALSE(Part("Splash").activeSelf());
  bottle->DoSquirtOut(20.0f);
  EXPECT_TRUE(Part("Puddle").activeSelf());
  EXPECT_TRUE(Part("Splash").activeSelf());
  EXPECT_FLOAT_EQ(SplashTop(), 20.0f);
  // Going from 20 down to 7.5 shows that the height follows the latest request and not the largest
  // one.
  bottle->DoSquirtOut(7.5f);
  EXPECT_FLOAT_EQ(SplashTop(), 7.5f) << "a smaller value lowers the splash again";
  bottle->DoSquirtOut(0.3f);
  EXPECT_FLOAT_EQ(SplashTop(), 1.0f) << "never below the splash's floor";

  // Ending hides the splash and also puts its top back to the floor of 1, so the next request does
  // not start from an old height.
  bottle->EndSquirtOut();
  EXPECT_FALSE(Part("Splash").activeSelf());
  EXPECT_FLOAT_EQ(SplashTop(), 1.0f);

  bottle->StartConffetti();
  EXPECT_TRUE(Part("Confetti").GetComponent<engine::ParticleSystem>()->isPlaying());
}

}  // namespace
