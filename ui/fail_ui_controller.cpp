/*
 * Forwards the stage result and the visibility of the fail screen to its view. The two are
 * independent: SetResult does not show the screen, and showing it does not refresh the numbers.
 */
#include "ui/fail_ui_controller.h"

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "base/required.h"

FailUIView& FailUIController::view() const { return Required(failView.Get(), "FailUIController.failView"); }

void FailUIController::SetActiveFailUI(bool active) { view().gameObject().SetActive(active); }

void FailUIController::SetResult(int num, int denom) {
  FailUIView& screen = view();
  screen.SetNum(num);
  screen.SetDenom(denom);
}

ENGINE_REGISTER_COMPONENT(FailUIController) { type.Field("failView", &FailUIController::failView); }
