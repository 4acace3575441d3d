#pragma once
// The HUD's labels, icons and skip button. For now the view does what the stage cycle needs of it
// (Initialize); the counters' updates come with the HUD.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class InGameUIView : public engine::Component {
 public:
  engine::Ref<engine::Text> numText;
  engine::Ref<engine::Text> denomText;
  engine::Ref<engine::Text> separateText;
  engine::Ref<engine::Text> rubyNumText;
  engine::Ref<engine::Text> rubyDenomText;
  engine::Ref<engine::Text> rubySeparateText;
  engine::Ref<engine::Text> resultRubyNumText;
  engine::Ref<engine::Image> rubyScoreIcon;
  engine::Ref<engine::Image> tumbixScoreIcon;
  engine::Ref<engine::Image> rubyResultScoreIcon;
  engine::Ref<engine::Button> skipButton;

  // The player pressed the skip button since the last Initialize.
  bool IsSkipRubyCount() const { return isSkipRubyCount_; }
  void SetIsSkipRubyCount(bool value) { isSkipRubyCount_ = value; }

  // Once per stage: the targets, both counters at "0", every counter and icon hidden, no skip.
  void Initialize(int denom, int rubyDenom);

 private:
  bool isSkipRubyCount_ = false;
};
