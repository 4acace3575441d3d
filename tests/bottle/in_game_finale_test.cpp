// The in-game manager's decision at the end of entry, the fail path, the finale to ResultUIEnd
// and the squirt-out with its tiers and multipliers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bottle_stage.h"
#include "engine/assets/asset_error.h"
#include "game/course_object_controller.h"
#include "tests/support/temp_dir.h"
#include "ui/score_count_up_controller.h"

using bottle_test::BottleStageTest;

namespace {

// Sets up a stage in play with chosen counts, so a test can start the finale or only the
// squirt-out without dropping any pieces.
class FinaleTest : public BottleStageTest {
 protected:
  // The stage in play with the bottle and the camera object, play started, the in-game manager's
  // first frame run; `tumbix` normal pieces against a target of 10 and `rubies` rubies.
  void Play(int tumbix, int rubies, int maxTumbixInBottle = 10) {
    PlaceBottle();
    // This frame has to come before the finale, as the manager looks up the course in it.
    scene->RunFrame(1.0f / 60.0f);
    inGame->GameStart();
    // The squirt-out rate is the piece count over this capacity: 10 pieces in a bottle for 10 give
    // a rate of 1.
    setting->maxTumbixInBottle = maxTumbixInBottle;
    score().SetTumbixDenom(10);
    score().SetTumbixScore(tumbix);
    score().SetRubyScore(rubies);
  }

  // Looks at the whole chain of parents, so an active object under a hidden one counts as not
  // shown.
  bool Shown(const char* path) const { return scene->Find(path)->activeInHierarchy(); }
  ScoreCountUpController& CountUp() const { return *scene->Find("Canvas")->GetComponent<ScoreCountUpController>(); }

  // The tier lines and the rate line, in the order they were logged.
  static std::vector<std::string> SquirtLines(const engine::log::LogCapture& log) {
    std::vector<std::string> lines;
    for (const std::string& line : log.lines()) {
      // A tier line is known by its ending, as in "x 20 !!"; the size check keeps the subtraction
      // from going below zero on short lines.
      const bool tier = line.size() > 3 && line.compare(line.size() - 3, 3, " !!") == 0;
      if (tier || line.rfind("rate = ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(FinaleTest, EqualCountsClearTheStageAndOneLessFailsIt) {
  Play(9, 2);
  // 9 pieces against a target of 10 take the fail path.
  inGame->EndTumbixInBottle();
  EXPECT_EQ(manager().status(), GameStatusEnum::FailUI);
  EXPECT_TRUE(Shown("Canvas/FailUI"));
  EXPECT_EQ(scene->Find("Canvas/FailUI/Num")->GetComponent<engine::Text>()->text, "9");
  EXPECT_EQ(scene->Find("Canvas/FailUI/Denom")->GetComponent<engine::Text>()->text, "10");
  EXPECT_FALSE(Shown("Canvas/HUD/Num")) << "the HUD counters go with the fail screen";
  inGame->StartGameFailed();  // a second minus box: the same screen again
  EXPECT_EQ(manager().status(), GameStatusEnum::FailUI);

  // The decision is taken afresh from the current score, so the same stage now clears with 10
  // against 10, even from the fail screen.
  score().SetTumbixScore(10);
  inGame->EndTumbixInBottle();
  EXPECT_EQ(manager().status(), GameStatusEnum::ResultUI);
}

TEST_F(FinaleTest, TheFinaleZoomsSquirtsCountsPausesReportsAndShowsTheClearScreen) {
  Play(10, 3);
  setting->tumbixBottleData.cameraMoveToBottlePos = {0.0f, -2.0f, -10.0f};
  // The camera speeds are durations in seconds: 0.5 is 30 frames, so the zoom in has settled when
  // it is checked after 31.
  setting->tumbixBottleData.cameraMoveToBottleSpeed = 0.5f;
  setting->tumbixBottleData.cameraZoomInBottleDepth = 4.0f;
  setting->tumbixBottleData.cameraZoomInBottleSpeed = 0.5f;
  setting->tumbixBottleData.cameraZoomOutFromBottleDepth = 7.0f;
  engine::Camera& cameraComponent = *camera->gameObject().GetComponent<engine::Camera>();
  // The capture opens before the finale starts, because the first line is logged within that call,
  // and at Debug level to take in the tier lines.
  engine::log::LogCapture log(engine::log::Level::Debug);
  inGame->EndTumbixInBottle();
  EXPECT_EQ(manager().status(), GameStatusEnum::ResultUI);
  EXPECT_TRUE(log.Contains("EndTumbixInBottle"));

  // Zoom in and the squirt animation side by side; the course keeps its play objects meanwhile.
  scene->RunFrames(31);
  EXPECT_FLOAT_EQ(cameraComponent.orthographicSize, 4.0f);
  EXPECT_TRUE(Shown("Stage1/Course/InGame"));
  EXPECT_FALSE(Shown("Stage1/Bottle/SquirtBottle"));

  // -1 means not seen yet; the loop notes the first frame of each event and runs its checks just
  // once.
  int confettiFrame = -1, completeFrame = -1;
  auto* confetti = bottleRoot->transform().Find("Confetti")->gameObject().GetComponent<engine::ParticleSystem>();
  // The limit of 3000 frames, 50 s of play, keeps a finale that hangs from blocking the run.
  for (int frame = 0; frame < 3000 && manager().status() != GameStatusEnum::ResultUIEnd; ++frame) {
    scene->RunFrame(1.0f / 60.0f);
    if (confettiFrame < 0 && confetti->isPlaying()) {
      confettiFrame = frame;
      EXPECT_FALSE(Shown("Canvas/HUD/Skip")) << "the skip goes when the squirt-out has ended";
      EXPECT_EQ(score().RubyScore(), 300) << "X100: a hundred times the base";
      EXPECT_FALSE(Shown("Canvas/ClearUI"));
    }
    // The first progression event is the stage's Start, so a count of 2 means that Complete has
    // just been sent.
    if (completeFrame < 0 && ProgressionCount() == 2) {
      completeFrame = frame;
      EXPECT_EQ(LastProgression(), "Complete Stage1");
      EXPECT_TRUE(Shown("Canvas/ClearUI")) << "the clear screen follows the event in the same step";
      EXPECT_FALSE(Shown("Canvas/HUD/Num"));
      EXPECT_FALSE(Shown("Canvas/HUD/ResultRubyNum"));
    }
    // Placed after the block above so that the frame of the event itself is left out: until then
    // the clear screen must stay hidden.
    if (completeFrame < 0) {
      EXPECT_FALSE(Shown("Canvas/ClearUI"));
    }
  }
  EXPECT_EQ(manager().status(), GameStatusEnum::ResultUIEnd);
  ASSERT_GE(confettiFrame, 0);
  ASSERT_GE(completeFrame, 0);
  EXPECT_NEAR(completeFrame - confettiFrame, 120, 1) << "2 s of pause between confetti and the event";
  EXPECT_FALSE(Shown("Stage1/Course/InGame"));
  EXPECT_TRUE(Shown("Stage1/Course/Result"));
  EXPECT_TRUE(Shown("Stage1/Bottle/SquirtBottle"));
  EXPECT_FLOAT_EQ(cameraComponent.orthographicSize, 7.0f);
  // 10 of 10 pieces give a rate of 1, which passes all four tiers in rising order when the frames
  // are short.
  EXPECT_EQ(SquirtLines(log), (std::vector<std::string>{"rate = 1, base = 3", "x 20 !!", "x 40 !!", "x 60 !!", "x 100 !!"}));
  EXPECT_EQ(score().BestRubyScore(), 300) << "the clear sequence adds the stage's score";
}

TEST_F(FinaleTest, WithoutExactlyOneCourseTheErrorIsToldOnceAndTheFinaleGoesOn) {
  for (const bool twoCourses : {false, true}) {
    SCOPED_TRACE(twoCourses ? "two courses" : "no course");
    // Opened anew in each round, so the count at the end covers one scene only; PlaceBottle loads
    // that scene again.
    engine::log::LogCapture log;
    PlaceBottle();
    // The tags are changed before the manager's first frame, since the course is looked up then:
    // one case finds two objects, the other none.
    if (twoCourses) {
      scene->CreateGameObject("Spare").SetTag("Course");
    } else {
      scene->Find("Stage1/Course")->SetTag("Untagged");
    }
    scene->RunFrame(1.0f / 60.0f);  // the in-game manager's first frame
    EXPECT_EQ(inGame->courseObjectController(), nullptr);
    inGame->GameStart();
    // With a target of 0 no pieces are needed, so the finale starts without a score being set.
    score().SetTumbixDenom(0);
    inGame->EndTumbixInBottle();
    EXPECT_TRUE(RunUntilStatus(GameStatusEnum::ResultUIEnd, 3000));
    EXPECT_TRUE(Shown("Stage1/Course/InGame")) << "the course stays as it was";
    // One line in all: the finale, which also needs the course, must not repeat the error.
    EXPECT_EQ(log.Count("objects tagged \"Course\""), 1u);
  }
}

// One row of the rate table. The end value is 36 times the rate, capped at 1.1, so 0.5 gives 18.
// The total depends on the tier alone: a base of 5 at X20 gives 100, whether the rate only just
// reaches that tier or goes well beyond it.
struct SquirtCase {
  float rate;
  const char* rateLine;
  float topValue;  // where the squirt-out value, and the splash, end
  RateEnum tier;   // handed to the count-up
  int total;       // ruby score after the count-up, from a base of 5
};

class SquirtOutTest : public FinaleTest, public ::testing::WithParamInterface<SquirtCase> {};

TEST_P(SquirtOutTest, TheRateChoosesTheTiersAndTheTotal) {
  const SquirtCase c = GetParam();
  Play(10, 5);
  // The squirt-out is started directly here, without the finale around it, so the count-up is
  // initialised by hand first.
  CountUp().Initialize();
  engine::log::LogCapture log(engine::log::Level::Debug);
  // The tier lookup is given the rate already capped, as the squirt-out caps it: 1.8 becomes 1.1.
  EXPECT_EQ(InGameManager::TierForRate(c.rate > 1.1f ? 1.1f : c.rate), c.tier);
  engine::Task<void> squirt = inGame->StartSquirtOut(c.rate);
  EXPECT_TRUE(log.Contains(c.rateLine));
  EXPECT_TRUE(scene->RunUntil([&] { return squirt.IsDone(); }, 2000));
  squirt.Result();
  // The splash has a floor of 1, below which the value would no longer show; the lowest row, 3.6,
  // lies above it.
  EXPECT_FLOAT_EQ(SplashTop(), c.topValue < 1.0f ? 1.0f : c.topValue);
  EXPECT_EQ(score().RubyScore(), c.total);
  EXPECT_EQ(CountUp().nowKind(), c.tier);
}

// The rows cover no tier, each of the four tiers and a rate over the cap. 0.1 leaves the base of 5
// as it is, and 1.8 earns no more than 1.0 does.
INSTANTIATE_TEST_SUITE_P(Rates, SquirtOutTest,
                         ::testing::Values(SquirtCase{0.1f, "rate = 0.1, base = 5", 3.6f, RateEnum::NONE, 5},
                                           SquirtCase{0.2f, "rate = 0.2, base = 5", 7.2f, RateEnum::X20, 100},
                                           SquirtCase{0.5f, "rate = 0.5, base = 5", 18.0f, RateEnum::X40, 200},
                                           SquirtCase{0.7f, "rate = 0.7, base = 5", 25.2f, RateEnum::X60, 300},
                                           SquirtCase{1.0f, "rate = 1, base = 5", 36.0f, RateEnum::X100, 500},
                                           SquirtCase{1.8f, "rate = 1.1, base = 5", 39.6f, RateEnum::X100, 500}));

TEST_F(FinaleTest, ARateAboveTheCapTweensForOnePointOneSecondsUpTo39Point6) {
  Play(10, 1);
  CountUp().Initialize();
  engine::Task<void> squirt = inGame->StartSquirtOut(2.0f);
  // The tween lasts one second per unit of rate, so the capped 1.1 takes 66 frames: 65 fall just
  // short and the next one lands on 39.6.
  scene->RunFrames(65);
  EXPECT_LT(SplashTop(), 39.6f);
  scene->RunFrame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(SplashTop(), 39.6f);
}

TEST_F(FinaleTest, AnUpdateThatJumpsPastSeveralThresholdsPassesTheHighestFirst) {
  Play(10, 2);
  CountUp().Initialize();
  engine::log::LogCapture log(engine::log::Level::Debug);
  engine::Task<void> squirt = inGame->StartSquirtOut(1.0f);
  // The limit on a frame's time is raised first, so that the half-second step below is not cut
  // short.
  scene->time().maximumDeltaTime = 1.0f;
  scene->RunFrame(0.5f);  // quadratic ease-out at half time: 27, past X20, X40 and X60
  EXPECT_EQ(SquirtLines(log), (std::vector<std::string>{"rate = 1, base = 2", "x 60 !!"}));
  // Each update passes one tier at most. These two small steps bring the value to about 30, still
  // short of X100, and work off X40 and X20, which the jump left behind.
  scene->RunFrame(0.05f);
  scene->RunFrame(0.05f);
  EXPECT_EQ(SquirtLines(log), (std::vector<std::string>{"rate = 1, base = 2", "x 60 !!", "x 40 !!", "x 20 !!"}));
  EXPECT_TRUE(scene->RunUntil([&] { return squirt.IsDone(); }, 2000));
  EXPECT_EQ(SquirtLines(log).back(), "x 100 !!");
  // The order of the tiers does not alter the total: 2 rubies end at 200 just as in a smooth run.
  EXPECT_EQ(score().RubyScore(), 200) << "all four tiers: a hundred times the base";
}

TEST_F(FinaleTest, ABaseOfZeroPassesAndLogsTheTiersButAddsNothing) {
  Play(10, 0);
  CountUp().Initialize();
  engine::log::LogCapture log(engine::log::Level::Debug);
  engine::Task<void> squirt = inGame->StartSquirtOut(1.0f);
  EXPECT_TRUE(scene->RunUntil([&] { return squirt.IsDone(); }, 2000));
  // The rate line and the four tier lines make five.
  EXPECT_EQ(SquirtLines(log).size(), 5u);
  EXPECT_EQ(score().RubyScore(), 0);
}

TEST(StageCapacity, AStageWhoseBottleHoldsNothingIsRefusedWhenItLoads) {
  // Zero and a negative number are both tried, as the capacity has to be above 0.
  for (const int max : {0, -4}) {
    testing_support::TempDir dir;
    const auto file = dir / "tiny.json";
    testing_support::WriteFile(file, R"({ "name": "Tiny", "components": [ { "type": "StageSetting", "maxTumbixInBottle": )" +
                                         std::to_string(max) + " } ] }");
    engine::Assets assets(std::string(TUMBIX_SOURCE_DIR) + "/assets");
    try {
      assets.LoadPrefabFile(file);
      // Reached only if the load returns normally; an exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << max << " was taken";
    } catch (const engine::AssetError& e) {
      const std::string message = e.what();
      // The message has to name the file, the field and the value found, so that whoever edits
      // stages can find the mistake.
      EXPECT_NE(message.find("tiny.json"), std::string::npos) << message;
      EXPECT_NE(message.find("StageSetting.maxTumbixInBottle: must be above 0, got " + std::to_string(max)), std::string::npos)
          << message;
    }
  }
}

TEST_F(FinaleTest, AStageBuiltWithoutBottleRoomGetsNoBonusRatherThanADivisionByZero) {
  // The capacity of 0 is set on the loaded stage, past the check made at loading, so the manager
  // has to cope with it itself.
  Play(10, 4, 0);
  engine::log::LogCapture log;
  inGame->EndTumbixInBottle();
  EXPECT_TRUE(RunUntilStatus(GameStatusEnum::ResultUIEnd, 3000));
  EXPECT_TRUE(log.Contains("maxTumbixInBottle is 0"));
  // The finale still runs to its end, but no tier is reached and the 4 rubies stay 4.
  EXPECT_EQ(score().RubyScore(), 4);
}

}  // namespace
