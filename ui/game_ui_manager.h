#pragma once
// The one place through which the rest of the game reaches the screens: it holds the controller
// of each screen, set in the scene, and has no behaviour of its own.

#include "engine/core/object.h"
#include "base/scene_singleton.h"

class StartUIController;
class ClearUIController;
class FadeController;
class FailUIController;
class InGameUIController;
class ScoreCountUpController;

class GameUIManager : public SceneSingleton<GameUIManager> {
 public:
  engine::Ref<StartUIController> startUIController;
  engine::Ref<ClearUIController> clearUIController;
  engine::Ref<FadeController> fadeController;
  engine::Ref<FailUIController> failUIController;
  engine::Ref<InGameUIController> inGameUIController;
  engine::Ref<ScoreCountUpController> scoreCountUpController;

  StartUIController* GetStartUIController() const { return startUIController.Get(); }
  ClearUIController* GetClearUIController() const { return clearUIController.Get(); }
  FadeController* GetFadeController() const { return fadeController.Get(); }
  FailUIController* GetFailUIController() const { return failUIController.Get(); }
  InGameUIController* GetInGameUIController() const { return inGameUIController.Get(); }
  ScoreCountUpController* GetScoreCountUpController() const { return scoreCountUpController.Get(); }
};
