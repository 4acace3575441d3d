#pragma once
// Switches the scene's screens as play moves on: hides the start UI when play begins.

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "base/scene_singleton.h"

class SceneController : public SceneSingleton<SceneController> {
 public:
  engine::Ref<engine::GameObject> StartUIObj;
  engine::Ref<engine::GameObject> ClearUIObj;

  void GoToGameFromStart();   // hides StartUIObj
  void GotToClearFromGame();  // shows ClearUIObj
};
