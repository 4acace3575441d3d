/*
 * Translates the game's counter and visibility calls into calls on the HUD view, which holds all
 * display state. The targets come from StageSetting, the running counts from the caller.
 */
#include "ui/in_game_ui_controller.h"

#include "engine/assets/registry.h"
#include "base/required.h"
#include "game/stage_setting.h"

InGameUIView& InGameUIController::view() { return Required(inGameUIView.Get(), "InGameUIController.inGameUIView"); }

// StageSetting is looked up on every call, so the instance of the new stage must exist by then.
void InGameUIController::Initialize() {
  const StageSetting& setting = Required(StageSetting::Instance(), "StageSetting");
  view().Initialize(setting.tumbixScoreDenom, setting.rubyScoreDenom);
}

void InGameUIController::SetScore(int score, int denom) { view().SetScore(score, denom); }

void InGameUIController::SetRubyNum(int score) {
  InGameUIView& hud = view();
  // The active check avoids switching the objects on again at every ruby collected.
  if (!hud.IsRubyViewActive()) hud.SetActiveRubyScore(true);
  hud.SetRubyNum(score);
}

// The result ruby score is not included; it is switched only by DispResultRubyScore.
void InGameUIController::SetScoreUIActive(bool active) {
  InGameUIView& hud = view();
  hud.SetActiveTumbixScore(active);
  hud.SetActiveRubyScore(active);
}

void InGameUIController::DispTumbixScore(bool active) { view().SetActiveTumbixScore(active); }

void InGameUIController::DispRubyScore(bool active) { view().SetActiveRubyScore(active); }

void InGameUIController::DispResultRubyScore(bool active) { view().SetActiveResultRubyScore(active); }

ENGINE_REGISTER_COMPONENT(InGameUIController) { type.Field("inGameUIView", &InGameUIController::inGameUIView); }
