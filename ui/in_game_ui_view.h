#pragma once
// The HUD's labels, icons and skip button: the tumbix counter, the ruby counter, the result ruby
// counter written by the count-up, and the skip button that cuts the count-up short.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/task/click_stream.h"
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
  // Optional plates behind the two counters, shown and hidden with them.
  engine::Ref<engine::Image> tumbixScorePlate;
  engine::Ref<engine::Image> rubyScorePlate;

  // The player pressed the skip button since the last Initialize.
  bool IsSkipRubyCount() const { return isSkipRubyCount_; }
  void SetIsSkipRubyCount(bool value) { isSkipRubyCount_ = value; }

  // Once per stage: the targets, both counters at "0", every counter and icon hidden, no skip.
  // The three shown flags stay as they were.
  void Initialize(int denom, int rubyDenom);

  // Show or hide a counter with its icon, and remember it.
  void SetActiveTumbixScore(bool active);
  void SetActiveRubyScore(bool active);
  void SetActiveResultRubyScore(bool active);

  // "12/50": the count, "/", the target.
  void SetScore(int num, int denom);
  void SetRubyNum(int num);
  void SetResultRubyNum(int num);

  bool IsViewActive() const { return isActive; }
  bool IsRubyViewActive() const { return isRubyActive; }
  bool IsResultRubyViewActive() const { return isResultRubyActive; }

  void SetActiveSkipButton(bool active);

 protected:
  // Takes the skip button's clicks, one at a time.
  void Start() override;

 private:
  engine::Task<void> OnSkip();

  bool isActive = false;
  bool isRubyActive = false;
  bool isResultRubyActive = false;
  bool isSkipRubyCount_ = false;
  std::optional<engine::ClickStream> skipClicks_;
};
