#include "ui/fail_ui_controller.h"

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "base/required.h"

void FailUIController::SetActiveFailUI(bool active) {
  Required(failView.Get(), "FailUIController.failView").gameObject().SetActive(active);
}

ENGINE_REGISTER_COMPONENT(FailUIController) { type.Field("failView", &FailUIController::failView); }
