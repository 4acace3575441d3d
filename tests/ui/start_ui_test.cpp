#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "ui/clear_ui_controller.h"
#include "ui/fade_controller.h"
#include "ui/fail_ui_controller.h"
#include "ui/game_ui_manager.h"
#include "ui/in_game_ui_controller.h"
#include "ui/score_count_up_controller.h"
#include "ui/start_ui_controller.h"
#include "ui/start_ui_view.h"

namespace {

TEST(GameUIManagerTest, HandsOutTheControllersTheSceneSet) {
  engine::Scene scene;
  engine::GameObject& root = scene.CreateGameObject("UI");
  GameUIManager& ui = root.AddComponent<GameUIManager>();
  EXPECT_EQ(ui.GetStartUIController(), nullptr);
  ui.startUIController = &root.AddComponent<StartUIController>();
  ui.clearUIController = &root.AddComponent<ClearUIController>();
  ui.fadeController = &root.AddComponent<FadeController>();
  ui.failUIController = &root.AddComponent<FailUIController>();
  ui.inGameUIController = &root.AddComponent<InGameUIController>();
  ui.scoreCountUpController = &root.AddComponent<ScoreCountUpController>();
  EXPECT_EQ(ui.GetStartUIController(), root.GetComponent<StartUIController>());
  EXPECT_EQ(ui.GetClearUIController(), root.GetComponent<ClearUIController>());
  EXPECT_EQ(ui.GetFadeController(), root.GetComponent<FadeController>());
  EXPECT_EQ(ui.GetFailUIController(), root.GetComponent<FailUIController>());
  EXPECT_EQ(ui.GetInGameUIController(), root.GetComponent<InGameUIController>());
  EXPECT_EQ(ui.GetScoreCountUpController(), root.GetComponent<ScoreCountUpController>());
  EXPECT_EQ(GameUIManager::Instance(), &ui);
}

TEST(StartUITest, TheControllerShowsAndHidesTheViewsOwnObject) {
  engine::Scene scene;
  engine::GameObject& screen = scene.CreateGameObject("StartUI");
  StartUIView& view = screen.AddComponent<StartUIView>();
  StartUIController& controller = scene.CreateGameObject("UI").AddComponent<StartUIController>();
  controller.startView = &view;
  controller.SetActiveStartUIView(false);
  EXPECT_FALSE(screen.activeSelf());
  controller.SetActiveStartUIView(true);
  EXPECT_TRUE(screen.activeSelf());
}

TEST(StartUITest, ItsButtonsHaveNoHandler) {
  engine::Scene scene;
  engine::GameObject& screen = scene.CreateGameObject("StartUI");
  StartUIView& view = screen.AddComponent<StartUIView>();
  engine::GameObject& ballUp = scene.CreateGameObject("BallUp", &screen.transform());
  ballUp.SetTag("UITapable");
  view.ballUpButton = &ballUp.AddComponent<engine::Button>();
  view.speedUpButton = &scene.CreateGameObject("SpeedUp", &screen.transform()).AddComponent<engine::Button>();
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(view.ballUpButton->onClick.size(), 0u);
  EXPECT_EQ(view.speedUpButton->onClick.size(), 0u);
  EXPECT_TRUE(view.ballUpButton->Click());
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(screen.activeSelf());
}

}  // namespace
