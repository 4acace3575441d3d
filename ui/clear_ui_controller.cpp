#include "ui/clear_ui_controller.h"

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "base/required.h"

void ClearUIController::DispClearUI(bool active) {
  Required(clearView.Get(), "ClearUIController.clearView").gameObject().SetActive(active);
}

float ClearUIController::GetWorldRankingContentPos() const {
  return Required(worldRankListController.Get(), "ClearUIController.worldRankListController").GetNowContetnPosY();
}

ENGINE_REGISTER_COMPONENT(ClearUIController) {
  type.Field("clearView", &ClearUIController::clearView)
      .Field("worldRankListController", &ClearUIController::worldRankListController);
}
