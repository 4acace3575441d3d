#pragma once
// The HUD's handle, called by the stage cycle once per stage and by the in-game manager whenever
// a counter changes or the HUD is shown or hidden.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/in_game_ui_view.h"

class InGameUIController : public engine::Component {
 public:
  engine::Ref<InGameUIView> inGameUIView;

  // Hands the stage's targets to the view; after the clone, before the stage is initialised.
  void Initialize();
  // The tumbix counter as "count/target".
  void SetScore(int score, int denom);
  // The ruby counter; shows it first when it is hidden.
  void SetRubyNum(int score);
  // Both counters with their icons.
  void SetScoreUIActive(bool active);
  void DispTumbixScore(bool active);
  void DispRubyScore(bool active);
  void DispResultRubyScore(bool active);

 private:
  InGameUIView& view();
};
