/*
 * Registers the screen controllers' references under their field names. The class header only
 * forward-declares the controllers, so their full types are included here, and other code includes
 * just the controllers it calls.
 */
#include "ui/game_ui_manager.h"

#include "engine/assets/registry.h"
#include "ui/clear_ui_controller.h"
#include "ui/fade_controller.h"
#include "ui/fail_ui_controller.h"
#include "ui/in_game_ui_controller.h"
#include "ui/score_count_up_controller.h"
#include "ui/start_ui_controller.h"

ENGINE_REGISTER_COMPONENT(GameUIManager) {
  type.Field("startUIController", &GameUIManager::startUIController)
      .Field("clearUIController", &GameUIManager::clearUIController)
      .Field("fadeController", &GameUIManager::fadeController)
      .Field("failUIController", &GameUIManager::failUIController)
      .Field("inGameUIController", &GameUIManager::inGameUIController)
      .Field("scoreCountUpController", &GameUIManager::scoreCountUpController);
}
