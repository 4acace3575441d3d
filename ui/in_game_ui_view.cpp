#include "ui/in_game_ui_view.h"

#include <string>

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "base/required.h"

namespace {

engine::Text& Label(const engine::Ref<engine::Text>& text, const char* name) {
  return Required(text.Get(), std::string("InGameUIView.") + name);
}

void Hide(engine::Component* element, const char* name) {
  Required(element, std::string("InGameUIView.") + name).gameObject().SetActive(false);
}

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
