#include "bottle/in_game_manager.h"

#include "base/required.h"
#include "engine/assets/registry.h"
#include "game/scene_controller.h"
#include "game/score_manager.h"
#include "game/tumbix_game_manager.h"
#include "ui/game_ui_manager.h"
#include "ui/in_game_ui_controller.h"

namespace {

ScoreManager& Scores() { return Required(ScoreManager::Instance(), "ScoreManager"); }

InGameUIController& Hud() {
  GameUIManager& ui = Required(GameUIManager::Instance(), "GameUIManager");
  return Required(ui.GetInGameUIController(), "GameUIManager.inGameUIController");
}

}  // namespace

void InGameManager::GameStart() {
  Required(SceneController::Instance(), "SceneController").GoToGameFromStart();
  Required(TumbixGameManager::Instance(), "TumbixGameManager").InGameStart();
  Hud().SetScoreUIActive(true);
}

void InGameManager::IncreaseTumbix() {
  ScoreManager& scores = Scores();
  scores.SetTumbixScore(scores.TumbixScore() + 1);
  Hud().SetScore(scores.TumbixScore(), scores.TumbixDenom());
}

void InGameManager::DecreaseTumbix() {
  ScoreManager& scores = Scores();
  if (scores.TumbixScore() <= 0) return;
  scores.SetTumbixScore(scores.TumbixScore() - 1);
  Hud().SetScore(scores.TumbixScore(), scores.TumbixDenom());
}

void InGameManager::IncreaseRuby() {
  ScoreManager& scores = Scores();
  scores.SetRubyScore(scores.RubyScore() + 1);
  Hud().SetRubyNum(scores.RubyScore());
}

void InGameManager::DecreaseRuby() {
  ScoreManager& scores = Scores();
  if (scores.RubyScore() <= 0) return;
  scores.SetRubyScore(scores.RubyScore() - 1);
  Hud().SetRubyNum(scores.RubyScore());
}

ENGINE_REGISTER_COMPONENT(InGameManager) {}
