#include "ui/in_game_ui_view.h"

#include <string>

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/task/scheduler.h"
#include "base/required.h"
#include "ui/button_handling.h"

namespace {

engine::Text& Label(const engine::Ref<engine::Text>& text, const char* name) {
  return Required(text.Get(), std::string("InGameUIView.") + name);
}

void Show(engine::Component* element, const char* name, bool active) {
  Required(element, std::string("InGameUIView.") + name).gameObject().SetActive(active);
}

void Hide(engine::Component* element, const char* name) { Show(element, name, false); }

}  // namespace

void InGameUIView::Initialize(int denom, int rubyDenom) {
  Label(denomText, "denomText").SetText(std::to_string(denom));
  Label(numText, "numText").SetText("0");
  Label(rubyDenomText, "rubyDenomText").SetText(std::to_string(rubyDenom));
  Label(rubyNumText, "rubyNumText").SetText("0");
  Hide(numText.Get(), "numText");
  Hide(denomText.Get(), "denomText");
  Hide(separateText.Get(), "separateText");
  Hide(tumbixScoreIcon.Get(), "tumbixScoreIcon");
  Hide(rubyNumText.Get(), "rubyNumText");
  Hide(rubyDenomText.Get(), "rubyDenomText");
  Hide(rubySeparateText.Get(), "rubySeparateText");
  Hide(rubyScoreIcon.Get(), "rubyScoreIcon");
  Hide(resultRubyNumText.Get(), "resultRubyNumText");
  Hide(rubyResultScoreIcon.Get(), "rubyResultScoreIcon");
  isSkipRubyCount_ = false;
}

void InGameUIView::SetActiveTumbixScore(bool active) {
  Show(numText.Get(), "numText", active);
  Show(tumbixScoreIcon.Get(), "tumbixScoreIcon", active);
  isActive = active;
}

void InGameUIView::SetActiveRubyScore(bool active) {
  Show(rubyNumText.Get(), "rubyNumText", active);
  Show(rubyScoreIcon.Get(), "rubyScoreIcon", active);
  isRubyActive = active;
}

void InGameUIView::SetActiveResultRubyScore(bool active) {
  Show(resultRubyNumText.Get(), "resultRubyNumText", active);
  Show(rubyResultScoreIcon.Get(), "rubyResultScoreIcon", active);
  isResultRubyActive = active;
}

void InGameUIView::SetScore(int num, int denom) {
  Label(numText, "numText").SetText(std::to_string(num) + "/" + std::to_string(denom));
}

void InGameUIView::SetRubyNum(int num) { Label(rubyNumText, "rubyNumText").SetText(std::to_string(num)); }

void InGameUIView::SetResultRubyNum(int num) {
  Label(resultRubyNumText, "resultRubyNumText").SetText(std::to_string(num));
}

void InGameUIView::SetActiveSkipButton(bool active) { Show(skipButton.Get(), "skipButton", active); }

void InGameUIView::Start() {
  engine::Button& button = Required(skipButton.Get(), "InGameUIView.skipButton");
  skipClicks_.emplace(*this, button.onClick, [this] { return OnSkip(); });
}

engine::Task<void> InGameUIView::OnSkip() {
  isSkipRubyCount_ = true;
  co_await engine::Delay(kButtonHandlingMilSec);
}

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
      .Field("skipButton", &InGameUIView::skipButton);
}
