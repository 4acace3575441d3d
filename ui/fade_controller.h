#pragma once
// The UI side's handle on the full-screen cover: shows and hides it and darkens, clears and fades
// the whole screen.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "ui/fade_view.h"

class FadeController : public engine::Component {
 public:
  engine::Ref<FadeView> fadeView;
  float fadeDelta = 0.02f;  // alpha change per frame of FadeIn and FadeOut

  void SetActiveView(bool active);
  void SetDark();   // alpha 1
  void SetClear();  // alpha 0
  engine::Task<void> FadeIn();
  engine::Task<void> FadeOut();

 private:
  FadeView& view() const;
};
