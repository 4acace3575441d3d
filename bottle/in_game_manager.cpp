#include "bottle/in_game_manager.h"

#include "base/required.h"
#include "bottle/bottle_controller.h"
#include "camera/main_camera_controller.h"
#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/course_object_controller.h"
#include "game/scene_controller.h"
#include "game/score_manager.h"
#include "game/tumbix_game_manager.h"
#include "ui/fail_ui_controller.h"
#include "ui/game_ui_manager.h"
#include "ui/in_game_ui_controller.h"

namespace {

ScoreManager& Scores() { return Required(ScoreManager::Instance(), "ScoreManager"); }

GameUIManager& UI() { return Required(GameUIManager::Instance(), "GameUIManager"); }

InGameUIController& Hud() { return Required(UI().GetInGameUIController(), "GameUIManager.inGameUIController"); }

TumbixGameManager& Game() { return Required(TumbixGameManager::Instance(), "TumbixGameManager"); }

}  // namespace

void InGameManager::Start() {
  const std::vector<engine::GameObject*> courses = scene().FindGameObjectsWithTag("Course");
  if (courses.size() != 1) {
    engine::log::Error("InGameManager on {} found {} objects tagged \"Course\" (needs exactly one): the course will not switch",
                       gameObject().path(), courses.size());
    return;
  }
  courseObjectController_ = courses.front()->GetComponent<CourseObjectController>();
  if (CourseObjectController* course = courseObjectController_.Get()) {
    course->ToStart();
  } else {
    engine::log::Error("the object tagged \"Course\" ({}) has no CourseObjectController", courses.front()->path());
  }
}

void InGameManager::GameStart() {
  Required(SceneController::Instance(), "SceneController").GoToGameFromStart();
  Game().InGameStart();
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

void InGameManager::EndTumbixInBottle() {
  engine::log::Debug("EndTumbixInBottle");
  const ScoreManager& scores = Scores();
  if (scores.TumbixScore() < scores.TumbixDenom()) {
    StartGameFailed();
    return;
  }
  engine::Forget(EndTumbixInBottleAsync());
}

void InGameManager::StartGameFailed() {
  const ScoreManager& scores = Scores();
  InGameUIController& hud = Hud();
  hud.SetScoreUIActive(false);
  hud.DispResultRubyScore(false);
  FailUIController& fail = Required(UI().GetFailUIController(), "GameUIManager.failUIController");
  fail.SetResult(scores.TumbixScore(), scores.TumbixDenom());
  fail.SetActiveFailUI(true);
  Game().FailUI();
}

engine::Task<void> InGameManager::EndTumbixInBottleAsync() {
  Game().StartResultUI();
  co_return;
}

bool InGameManager::IsTumbixEnterStart() const {
  return Required(bottleController.Get(), "InGameManager.bottleController").IsTumbixEnterStart();
}

ENGINE_REGISTER_COMPONENT(InGameManager) {
  type.Field("bottleController", &InGameManager::bottleController)
      .Field("mainCameraController", &InGameManager::mainCameraController);
}
