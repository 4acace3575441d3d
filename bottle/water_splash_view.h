#pragma once
// The splash column above the bottle during the squirt-out: its top part rises with the
// squirt-out value and never sinks below its floor.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class WaterSplashView : public engine::Component {
 public:
  engine::Ref<engine::GameObject> TopObj;  // set in the scene or stage template
  float topY = 1.0f;                       // the lowest local height of TopObj
  // Optional: the column below the top, stretched to reach from this object up to TopObj (a
  // unit-high mesh centred on its object, a Cylinder say).
  engine::Ref<engine::GameObject> columnObj;

  // Puts TopObj's local height at `size`, or at topY when `size` is lower; x and z stay. Called
  // from the squirt-out's tween every frame, so a missing TopObj is logged, not thrown.
  void SetSplashSize(float size);
};
