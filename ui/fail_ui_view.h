#pragma once
// The fail screen's root object: the tumbix count the stage ended with, the count it needed, a
// skip button that only waits, and the continue button that plays the stage again. Any wording
// around the two numbers belongs to the layout.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/task/click_stream.h"
#include "engine/task/task.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class FailUIView : public engine::Component {
 public:
  engine::Ref<engine::Text> scoreNumText;
  engine::Ref<engine::Text> scoreDenomText;
  engine::Ref<engine::Button> skipButton;
  engine::Ref<engine::Button> continueButton;

  void SetNum(int value);
  void SetDenom(int value);

 protected:
  // Takes both buttons' clicks, one at a time each.
  void Start() override;

 private:
  engine::Task<void> OnSkip();
  engine::Task<void> OnContinue();

  std::optional<engine::ClickStream> skipClicks_;
  std::optional<engine::ClickStream> continueClicks_;
};
