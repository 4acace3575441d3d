#include "ui/in_game_ui_controller.h"

#include "engine/assets/registry.h"
#include "base/required.h"
#include "game/stage_setting.h"

void InGameUIController::Initialize() {
  const StageSetting& setting = Required(StageSetting::Instance(), "StageSetting");
  Required(inGameUIView.Get(), "InGameUIController.inGameUIView").Initialize(setting.tumbixScoreDenom, setting.rubyScoreDenom);
}

ENGINE_REGISTER_COMPONENT(InGameUIController) { type.Field("inGameUIView", &InGameUIController::inGameUIView); }
