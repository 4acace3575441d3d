#pragma once
// The overlay that waits for the player's first tap on a freshly loaded stage. No logic of its
// own: the tap that starts play is the touch input's, and its two buttons get no click handler
// (the scene tags them "UITapable" so that tapping them does not start play).

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

class StartUIView : public engine::Component {
 public:
  engine::Ref<engine::Button> ballUpButton;
  engine::Ref<engine::Button> speedUpButton;

  // Switches the view's own object on or off.
  void SetActiveView(bool active);
};
