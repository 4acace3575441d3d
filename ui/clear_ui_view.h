#pragma once
// The clear screen's root object: the level, the stage's ruby score counted up, the running ruby
// total, three key marks and three buttons (score-up, next stage, score skip).

#include <optional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/task/click_stream.h"
#include "engine/task/task.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

class ClearUIView : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> keyMark1On, keyMark1Off;
  engine::Ref<engine::RectTransform> keyMark2On, keyMark2Off;
  engine::Ref<engine::RectTransform> keyMark3On, keyMark3Off;
  engine::Ref<engine::Text> levelNumText;
  engine::Ref<engine::Text> scoreNumText;
  engine::Ref<engine::Text> bestScoreNumText;  // the running total of ruby points
  engine::Ref<engine::Button> scoreUpButton;
  engine::Ref<engine::Button> noThanksButton;  // leads to the next stage
  engine::Ref<engine::Button> scoreSkipButton;

  // The key's On mark when `active`, its Off mark otherwise.
  void SetKeyMark1Active(bool active);
  void SetKeyMark2Active(bool active);
  void SetKeyMark3Active(bool active);
  // All six marks, On and Off alike: false hides every key mark.
  void SetAllKeyMark(bool active);

  void SetLevel(int level);
  void SetScore(int score);
  void SetBestScore(int bestScore);
  void SetActivenoThanksButton(bool active);
  void SetActiveScoreSkipButton(bool active);

 protected:
  // Takes the three buttons' clicks, one at a time each.
  void Start() override;

 private:
  engine::Task<void> OnScoreUp();
  engine::Task<void> OnNoThanks();
  engine::Task<void> OnScoreSkip();

  std::optional<engine::ClickStream> scoreUpClicks_;
  std::optional<engine::ClickStream> noThanksClicks_;
  std::optional<engine::ClickStream> scoreSkipClicks_;
};
