#pragma once
// The two faces of a stage's course: the objects shown during play and those shown for the result.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class CourseObjectView : public engine::Component {
 public:
  engine::Ref<engine::GameObject> inGameObj;
  engine::Ref<engine::GameObject> resultGameObj;

  // Shows the play objects when `active` and hides them otherwise; the result objects always get
  // the opposite state.
  void SetActiveInGame(bool active);
};
