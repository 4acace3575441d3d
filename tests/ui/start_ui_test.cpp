/*
 * Checks how the start screen is wired: the UI manager returns the controllers placed on the
 * canvas, the start controller switches its view's object on and off, and the screen's buttons
 * take taps without starting play. Two tests run in the loaded game scene, while the view test
 * builds a bare scene and connects the two components by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "tests/game/game_test_scene.h"
#include "ui/clear_ui_controller.h"
#include "ui/fade_controller.h"
#include "ui/fail_ui_controller.h"
#include "ui/game_ui_manager.h"
#include "ui/in_game_ui_controller.h"
#include "ui/score_count_up_controller.h"
#include "ui/start_ui_controller.h"
#include "ui/start_ui_view.h"

namespace {

using game_test::GameTest;

// The scene file names each controller by its object; the manager hands out those very ones.
TEST_F(GameTest, TheUIManagerHandsOutTheControllersTheSceneNames) {
  Load();
  engine::GameObject& canvas = *scene->Find("Canvas");
  GameUIManager* ui = GameUIManager::Instance();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui, canvas.GetComponent<GameUIManager>());
  // Both arrays must keep the same order, since entries are compared by index and the index is all
  // a failure prints.
  const void* handedOut[] = {ui->GetStartUIController(), ui->GetClearUIController(),  ui->GetFadeController(),
                             ui->GetFailUIController(),  ui->GetInGameUIController(), ui->GetScoreCountUpController()};
  const void* placed[] = {canvas.GetComponent<StartUIController>(), canvas.GetComponent<ClearUIController>(),
                          canvas.GetComponent<FadeController>(),    canvas.GetComponent<FailUIController>(),
                          canvas.GetComponent<InGameUIController>(), canvas.GetComponent<ScoreCountUpController>()};
  for (size_t i = 0; i < std::size(placed); ++i) {
    // Without this check, a controller missing on both sides would pass as two equal nulls.
    EXPECT_NE(handedOut[i], nullptr) << i;
    EXPECT_EQ(handedOut[i], placed[i]) << i;
  }
}

TEST(StartUITest, TheControllerShowsAndHidesTheViewsOwnObject) {
  engine::Scene scene;
  engine::GameObject& screen = scene.CreateGameObject("StartUI");
  StartUIView& view = screen.AddComponent<StartUIView>();
  // The controller sits on a different object from the view, so switching off the wrong one would
  // be noticed.
  StartUIController& controller = scene.CreateGameObject("UI").AddComponent<StartUIController>();
  controller.startView = &view;
  // Hiding comes first, so that the true checked at the end is the result of the second call and
  // not the object's initial state.
  controller.SetActiveStartUIView(false);
  EXPECT_FALSE(screen.activeSelf());
  controller.SetActiveStartUIView(true);
  EXPECT_TRUE(screen.activeSelf());
}

// The start screen's two buttons are there to be tapped without starting play: tapping them
// changes nothing of the game.
TEST_F(GameTest, TappingTheStartScreensButtonsChangesNothing) {
  Load();
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  const StartUIView& view = *scene->Find("Canvas/StartUI")->GetComponent<StartUIView>();
  // Taken once the start screen is reached, so events recorded while the game was loading do not
  // count against the taps.
  const size_t events = services.events().size();
  const std::string stage = StageName();
  for (engine::Button* button : {view.ballUpButton.Get(), view.speedUpButton.Get()}) {
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->Click()) << "the button is live and takes the tap";
    EXPECT_TRUE(button->gameObject().CompareTag("UITapable")) << "so the tap does not start play";
  }
  // The state is compared only after some frames, which gives a delayed reaction to a tap time to
  // appear.
  scene->RunFrames(30);
  EXPECT_EQ(manager().status(), GameStatusEnum::StartUI);
  EXPECT_TRUE(scene->Find("Canvas/StartUI")->activeSelf());
  EXPECT_EQ(StageName(), stage);
  EXPECT_EQ(scene->FindGameObjectsWithTag("Ball").size(), 0u);
  EXPECT_EQ(services.events().size(), events);
}

}  // namespace
