/*
 * Passes the request to show or hide the start screen on to its view, which must be set.
 */
#include "ui/start_ui_controller.h"

#include "engine/assets/registry.h"
#include "base/required.h"

void StartUIController::SetActiveStartUIView(bool active) {
  Required(startView.Get(), "StartUIController.startView").SetActiveView(active);
}

ENGINE_REGISTER_COMPONENT(StartUIController) { type.Field("startView", &StartUIController::startView); }
