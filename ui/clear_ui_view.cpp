/*
 * Writes numbers and visibility into the clear screen's widgets and turns its button clicks into
 * coroutines. Start ties each button to a handler, and a handler does its work first and then
 * waits, which keeps that button busy. The next-stage click goes to TumbixGameManager, while the
 * skip click travels through GameUIManager to the controller, since the view holds no reference to
 * it.
 */
#include "ui/clear_ui_view.h"

#include <string>

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "base/required.h"
#include "game/tumbix_game_manager.h"
#include "ui/button_handling.h"
#include "ui/clear_ui_controller.h"
#include "ui/game_ui_manager.h"

namespace {

// Switches the element's whole game object, not just the component. It takes the base type so that
// marks and buttons share one path. `name` is the bare field name; the class prefix is added here.
void Show(engine::Component* element, const char* name, bool active) {
  Required(element, std::string("ClearUIView.") + name).gameObject().SetActive(active);
}

// Any int is written in plain decimal, without grouping or padding: 12345 becomes \"12345\".
void Write(const engine::Ref<engine::Text>& label, const char* name, int value) {
  Required(label.Get(), std::string("ClearUIView.") + name).SetText(std::to_string(value));
}

}  // namespace

// The two marks get opposite flags, so exactly one of the pair is visible after the call, whatever
// SetAllKeyMark left behind.
void ClearUIView::SetKeyMark1Active(bool active) {
  Show(keyMark1On.Get(), "keyMark1On", active);
  Show(keyMark1Off.Get(), "keyMark1Off", !active);
}

void ClearUIView::SetKeyMark2Active(bool active) {
  Show(keyMark2On.Get(), "keyMark2On", active);
  Show(keyMark2Off.Get(), "keyMark2Off", !active);
}

void ClearUIView::SetKeyMark3Active(bool active) {
  Show(keyMark3On.Get(), "keyMark3On", active);
  Show(keyMark3Off.Get(), "keyMark3Off", !active);
}

// On and Off marks get the same flag here, so true shows both marks of each key at once. To show
// the state of a single key use its own setter.
void ClearUIView::SetAllKeyMark(bool active) {
  Show(keyMark1On.Get(), "keyMark1On", active);
  Show(keyMark1Off.Get(), "keyMark1Off", active);
  Show(keyMark2On.Get(), "keyMark2On", active);
  Show(keyMark2Off.Get(), "keyMark2Off", active);
  Show(keyMark3On.Get(), "keyMark3On", active);
  Show(keyMark3Off.Get(), "keyMark3Off", active);
}

void ClearUIView::SetLevel(int level) { Write(levelNumText, "levelNumText", level); }

void ClearUIView::SetScore(int score) { Write(scoreNumText, "scoreNumText", score); }

void ClearUIView::SetBestScore(int bestScore) { Write(bestScoreNumText, "bestScoreNumText", bestScore); }

void ClearUIView::SetActivenoThanksButton(bool active) { Show(noThanksButton.Get(), "noThanksButton", active); }

void ClearUIView::SetActiveScoreSkipButton(bool active) { Show(scoreSkipButton.Get(), "scoreSkipButton", active); }

// The streams are optional members because they need the buttons' onClick, and the button
// references are not yet set when the component is constructed.
void ClearUIView::Start() {
  scoreUpClicks_.emplace(*this, Required(scoreUpButton.Get(), "ClearUIView.scoreUpButton").onClick,
                         [this] { return OnScoreUp(); });
  noThanksClicks_.emplace(*this, Required(noThanksButton.Get(), "ClearUIView.noThanksButton").onClick,
                          [this] { return OnNoThanks(); });
  scoreSkipClicks_.emplace(*this, Required(scoreSkipButton.Get(), "ClearUIView.scoreSkipButton").onClick,
                           [this] { return OnScoreSkip(); });
}

engine::Task<void> ClearUIView::OnScoreUp() {
  engine::log::Debug("ScoreUpButton fire");
  co_await engine::Delay(kButtonHandlingMilSec);
}

engine::Task<void> ClearUIView::OnNoThanks() {
  TumbixGameManager& manager = Required(TumbixGameManager::Instance(), "TumbixGameManager");
  // While the clear sequence still runs the click is dropped at once: a further one is taken.
  if (manager.IsInDispResult()) co_return;
  // The stage moves on before the wait, so the player sees no delay. The wait only keeps the
  // button busy: a second click 500 ms later is dropped and cannot skip a stage.
  manager.NextStage();
  co_await engine::Delay(kButtonHandlingMilSec);
}

// Sets a flag and touches no label itself; the count-up sees it when it resumes on a later frame.
// A click after the count has ended changes nothing on screen, and the next clear sequence resets
// the flag.
engine::Task<void> ClearUIView::OnScoreSkip() {
  GameUIManager& ui = Required(GameUIManager::Instance(), "GameUIManager");
  Required(ui.GetClearUIController(), "GameUIManager.clearUIController").ScoreSkip();
  co_await engine::Delay(kButtonHandlingMilSec);
}

// The strings are the names the fields are registered under. They are independent of the C++
// names, so renaming a member does not rename its entry.
ENGINE_REGISTER_COMPONENT(ClearUIView) {
  type.Field("keyMark1On", &ClearUIView::keyMark1On)
      .Field("keyMark1Off", &ClearUIView::keyMark1Off)
      .Field("keyMark2On", &ClearUIView::keyMark2On)
      .Field("keyMark2Off", &ClearUIView::keyMark2Off)
      .Field("keyMark3On", &ClearUIView::keyMark3On)
      .Field("keyMark3Off", &ClearUIView::keyMark3Off)
      .Field("levelNumText", &ClearUIView::levelNumText)
      .Field("scoreNumText", &ClearUIView::scoreNumText)
      .Field("bestScoreNumText", &ClearUIView::bestScoreNumText)
      .Field("scoreUpButton", &ClearUIView::scoreUpButton)
      .Field("noThanksButton", &ClearUIView::noThanksButton)
      .Field("scoreSkipButton", &ClearUIView::scoreSkipButton);
}
