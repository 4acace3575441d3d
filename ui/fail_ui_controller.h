#pragma once
// The fail screen's handle: the in-game manager shows it with the stage's result, the retry hides
// it again.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/fail_ui_view.h"

class FailUIController : public engine::Component {
 public:
  engine::Ref<FailUIView> failView;

  void SetActiveFailUI(bool active);
  // The count reached, then the count needed.
  void SetResult(int num, int denom);

 private:
  FailUIView& view() const;
};
