/*
 * Drives the in-game HUD: a tumbix counter, a ruby counter, a result ruby score and a skip button.
 * Initialize writes the starting texts and hides the counters, the SetActive methods bring groups
 * back, and the number setters only change text, so a value can be written while its label is
 * hidden. A skip click is kept as a flag that Initialize clears for the next stage.
 */
#include "ui/in_game_ui_view.h"

#include <string>

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/task/scheduler.h"
#include "base/required.h"
#include "ui/button_handling.h"

namespace {

// `name` is the full \"InGameUIView.field\" text here and in Show; nothing is added to it.
engine::Text& Label(const engine::Ref<engine::Text>& text, const char* name) {
  return Required(text.Get(), name);
}

void Show(engine::Component* element, const char* name, bool active) {
  Required(element, name).gameObject().SetActive(active);
}

void Hide(engine::Component* element, const char* name) { Show(element, name, false); }

// For the score plates, which a layout may leave out: null is skipped here, while the other
// elements go through Required.
void ShowIfSet(engine::Component* element, bool active) {
  if (element != nullptr) element->gameObject().SetActive(active);
}

}  // namespace

// Resets the texts and then hides the elements one by one. The skip button is not touched, so its
// visibility carries over from before the call.
void InGameUIView::Initialize(int denom, int rubyDenom) {
  Label(denomText, "InGameUIView.denomText").SetText(std::to_string(denom));
  Label(numText, "InGameUIView.numText").SetText("0");
  Label(rubyDenomText, "InGameUIView.rubyDenomText").SetText(std::to_string(rubyDenom));
  Label(rubyNumText, "InGameUIView.rubyNumText").SetText("0");
  Hide(numText.Get(), "InGameUIView.numText");
  Hide(denomText.Get(), "InGameUIView.denomText");
  Hide(separateText.Get(), "InGameUIView.separateText");
  Hide(tumbixScoreIcon.Get(), "InGameUIView.tumbixScoreIcon");
  Hide(rubyNumText.Get(), "InGameUIView.rubyNumText");
  Hide(rubyDenomText.Get(), "InGameUIView.rubyDenomText");
  Hide(rubySeparateText.Get(), "InGameUIView.rubySeparateText");
  Hide(rubyScoreIcon.Get(), "InGameUIView.rubyScoreIcon");
  Hide(resultRubyNumText.Get(), "InGameUIView.resultRubyNumText");
  Hide(rubyResultScoreIcon.Get(), "InGameUIView.rubyResultScoreIcon");
  ShowIfSet(tumbixScorePlate.Get(), false);
  ShowIfSet(rubyScorePlate.Get(), false);
  // Without this a skip in one stage would still count as a skip in the next.
  isSkipRubyCount_ = false;
}

// denomText and separateText stay hidden, because SetScore writes both numbers and the slash into
// numText.
void InGameUIView::SetActiveTumbixScore(bool active) {
  Show(numText.Get(), "InGameUIView.numText", active);
  Show(tumbixScoreIcon.Get(), "InGameUIView.tumbixScoreIcon", active);
  ShowIfSet(tumbixScorePlate.Get(), active);
  isActive = active;
}

// Only the ruby count and its icon come back; the ruby target and its separator, hidden by
// Initialize, are left as they are.
void InGameUIView::SetActiveRubyScore(bool active) {
  Show(rubyNumText.Get(), "InGameUIView.rubyNumText", active);
  Show(rubyScoreIcon.Get(), "InGameUIView.rubyScoreIcon", active);
  ShowIfSet(rubyScorePlate.Get(), active);
  isRubyActive = active;
}

// This group has its own label and icon, so it can be shown while the running ruby counter is
// hidden.
void InGameUIView::SetActiveResultRubyScore(bool active) {
  Show(resultRubyNumText.Get(), "InGameUIView.resultRubyNumText", active);
  Show(rubyResultScoreIcon.Get(), "InGameUIView.rubyResultScoreIcon", active);
  isResultRubyActive = active;
}

void InGameUIView::SetScore(int num, int denom) {
  // For 7 of 20 the label reads \"7/20\". Initialize leaves a bare \"0\", so call this before
  // showing the counter if the target is to be seen from the start.
  Label(numText, "InGameUIView.numText").SetText(std::to_string(num) + "/" + std::to_string(denom));
}

void InGameUIView::SetRubyNum(int num) { Label(rubyNumText, "InGameUIView.rubyNumText").SetText(std::to_string(num)); }

void InGameUIView::SetResultRubyNum(int num) {
  Label(resultRubyNumText, "InGameUIView.resultRubyNumText").SetText(std::to_string(num));
}

void InGameUIView::SetActiveSkipButton(bool active) { Show(skipButton.Get(), "InGameUIView.skipButton", active); }

// The stream is built here because it needs the button's onClick, which is reachable only once the
// reference is set.
void InGameUIView::Start() {
  engine::Button& button = Required(skipButton.Get(), "InGameUIView.skipButton");
  skipClicks_.emplace(*this, button.onClick, [this] { return OnSkip(); });
}

engine::Task<void> InGameUIView::OnSkip() {
  // Set before the wait, so the request can be seen at once and not two seconds later.
  isSkipRubyCount_ = true;
  co_await engine::Delay(kButtonHandlingMilSec);
}

// The plates are registered like the rest, though they alone may stay unset; a new element that is
// not optional should be reached through Show or Label.
ENGINE_REGISTER_COMPONENT(InGameUIView) {
  type.Field("numText", &InGameUIView::numText)
      .Field("denomText", &InGameUIView::denomText)
      .Field("separateText", &InGameUIView::separateText)
      .Field("rubyNumText", &InGameUIView::rubyNumText)
      .Field("rubyDenomText", &InGameUIView::rubyDenomText)
      .Field("rubySeparateText", &InGameUIView::rubySeparateText)
      .Field("resultRubyNumText", &InGameUIView::resultRubyNumText)
      .Field("rubyScoreIcon", &InGameUIView::rubyScoreIcon)
      .Field("tumbixScoreIcon", &InGameUIView::tumbixScoreIcon)
      .Field("rubyResultScoreIcon", &InGameUIView::rubyResultScoreIcon)
      .Field("skipButton", &InGameUIView::skipButton)
      .Field("tumbixScorePlate", &InGameUIView::tumbixScorePlate)
      .Field("rubyScorePlate", &InGameUIView::rubyScorePlate);
}
