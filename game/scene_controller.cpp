/*
 * Each step switches one screen object and leaves the other alone: beginning play deactivates the
 * start UI, and a clear activates the clear UI.
 */
#include "game/scene_controller.h"

#include "engine/assets/registry.h"
#include "base/required.h"

void SceneController::GoToGameFromStart() { Required(StartUIObj.Get(), "SceneController.StartUIObj").SetActive(false); }

void SceneController::GotToClearFromGame() { Required(ClearUIObj.Get(), "SceneController.ClearUIObj").SetActive(true); }

ENGINE_REGISTER_COMPONENT(SceneController) {
  type.Field("StartUIObj", &SceneController::StartUIObj).Field("ClearUIObj", &SceneController::ClearUIObj);
}
