/*
 * Switches the whole game object the view sits on, and registers its two button references.
 */
#include "ui/start_ui_view.h"

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"

void StartUIView::SetActiveView(bool active) { gameObject().SetActive(active); }

ENGINE_REGISTER_COMPONENT(StartUIView) {
  type.Field("ballUpButton", &StartUIView::ballUpButton).Field("speedUpButton", &StartUIView::speedUpButton);
}
