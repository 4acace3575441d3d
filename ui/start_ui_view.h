#pragma once
// The overlay that waits for the player's first tap on a freshly loaded stage. No logic of its
// own: the tap that starts play is the touch input's, and its two buttons have no handler yet
// (they are tagged "UITapable" so that tapping them does not start play).

#include "engine/core/component.h"

class StartUIView : public engine::Component {
 public:
  // Switches the view's own object on or off.
  void SetActiveView(bool active);
};
