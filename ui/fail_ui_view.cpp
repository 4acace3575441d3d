/*
 * Shows the two counts of a failed stage and handles its two buttons. Start binds each button to a
 * coroutine whose closing wait keeps that button busy; continue asks TumbixGameManager to restart
 * the stage.
 */
#include "ui/fail_ui_view.h"

#include <string>

#include "engine/assets/registry.h"
#include "base/required.h"
#include "game/tumbix_game_manager.h"
#include "ui/button_handling.h"

void FailUIView::SetNum(int value) { Required(scoreNumText.Get(), "FailUIView.scoreNumText").SetText(std::to_string(value)); }

void FailUIView::SetDenom(int value) {
  Required(scoreDenomText.Get(), "FailUIView.scoreDenomText").SetText(std::to_string(value));
}

// Each button has its own stream, so the wait after a skip click does not block continue.
void FailUIView::Start() {
  skipClicks_.emplace(*this, Required(skipButton.Get(), "FailUIView.skipButton").onClick, [this] { return OnSkip(); });
  continueClicks_.emplace(*this, Required(continueButton.Get(), "FailUIView.continueButton").onClick,
                          [this] { return OnContinue(); });
}

engine::Task<void> FailUIView::OnSkip() { co_await engine::Delay(kButtonHandlingMilSec); }

engine::Task<void> FailUIView::OnContinue() {
  // The restart is requested before the wait, so it is not delayed by it; the wait only stops a
  // quick second click from restarting the stage again.
  Required(TumbixGameManager::Instance(), "TumbixGameManager").RestartStage();
  co_await engine::Delay(kButtonHandlingMilSec);
}

ENGINE_REGISTER_COMPONENT(FailUIView) {
  type.Field("scoreNumText", &FailUIView::scoreNumText)
      .Field("scoreDenomText", &FailUIView::scoreDenomText)
      .Field("skipButton", &FailUIView::skipButton)
      .Field("continueButton", &FailUIView::continueButton);
}
