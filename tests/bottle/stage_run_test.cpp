// A whole stage played headless in the shipped scene: a generator straight above the bottle, a
// rope that holds the starting batch until it is cut, one Up box, a checkpoint line and a funnel.
// From the first tap through the drop phase and the finale to ResultUIEnd, with real physics.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/main_camera_controller.h"
#include "course/ball_pool.h"
#include "engine/core/scene.h"
#include "engine/input/scripted_input.h"
#include "engine/services/local_services.h"
#include "game/game_session.h"
#include "game/score_manager.h"
#include "game/tumbix_game_manager.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(StageRun, FromTheFirstTapThroughTheDropAndTheFinaleToResultUIEnd) {
  engine::Assets assets(std::string(TUMBIX_SOURCE_DIR) + "/assets");
  testing_support::TempDir dataDir;
  GameSession session(assets, {dataDir.path(), std::string(TUMBIX_FIXTURES_DIR) + "/bottle/straight_drop.json"});
  engine::Scene scene;
  session.BuildScene(scene);
  TumbixGameManager& game = *scene.FindObjectOfType<TumbixGameManager>();
  ScoreManager& score = *scene.FindObjectOfType<ScoreManager>();
  const auto status = [&] { return game.status(); };

  ASSERT_TRUE(scene.RunUntil([&] { return status() == GameStatusEnum::StartUI; }, 600));
  EXPECT_EQ(score.TumbixScore(), 5) << "the starting batch, counted as it drops onto the rope";
  EXPECT_EQ(score.TumbixDenom(), 10);

  // The first tap on the start screen's panel (above its buttons, clear of the rope) starts
  // play; a tap on the rope's middle joint (world (0, 4.5): 60 pixels a unit from the screen's
  // centre) cuts it.
  engine::ScriptedInput& script = scene.System<engine::ScriptedInput>();
  script.Tap(script.nextFrame(), {270.0f, 700.0f});
  ASSERT_TRUE(scene.RunUntil([&] { return status() == GameStatusEnum::InGame; }, 10));
  scene.RunFrames(30);
  EXPECT_EQ(score.TumbixScore(), 5) << "the rope holds the batch";
  script.Tap(script.nextFrame(), {270.0f, 480.0f - 60.0f * 4.5f});

  // The drop: the five pieces pass the Up box (two copies each, the cadence of one ruby in ten
  // makes the tenth hand-out a ruby), fall through the funnel into the bottle's mouth, and the
  // entry window closes 3 s after the last one.
  ASSERT_TRUE(scene.RunUntil([&] { return status() == GameStatusEnum::ResultUI; }, 1200));
  EXPECT_EQ(score.TumbixScore(), 14) << "5 dropped + 9 normal copies; nothing lost";
  EXPECT_EQ(score.RubyScore(), 1) << "the one ruby copy entered the bottle";
  EXPECT_TRUE(scene.FindObjectOfType<BallPool>()->IsBallAllRelease()) << "every piece left play at the mouth";
  MainCameraController* camera = MainCameraController::Instance();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->latestCheckPoint(), CheckPointEnum::Point01) << "the line below the box moved the camera";

  // The finale: 14 of 16 gives a rate of 0.875, X60 is the highest tier, 60 times the one ruby.
  ASSERT_TRUE(scene.RunUntil([&] { return status() == GameStatusEnum::ResultUIEnd; }, 3000));
  EXPECT_EQ(score.RubyScore(), 60);
  EXPECT_EQ(score.BestRubyScore(), 60);
  EXPECT_TRUE(scene.Find("Canvas/ClearUI")->activeSelf());

  const std::string events = testing_support::ReadFile(dataDir / engine::LocalServices::kFileName);
  const std::vector<std::string> lines = testing_support::SplitLines(events);
  std::vector<std::string> progression;
  for (const std::string& line : lines) {
    if (line.find("\"progression\"") != std::string::npos) progression.push_back(line);
  }
  EXPECT_EQ(progression, (std::vector<std::string>{R"({"event":"progression","status":"Start","name":"Stage1"})",
                                                   R"({"event":"progression","status":"Complete","name":"Stage1"})"}));
}

}  // namespace
