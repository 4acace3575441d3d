#pragma once
// A cuttable rope: the intact rope with its joints, and a left and a right half hidden until the
// cut. Cutting joint k of N hides the intact rope, shows both halves and keeps k - 1 segments on
// the left and N - k on the right: the cut joint itself disappears. A rope is cut once.

#include "course/child_rope_view.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class RopeParentController : public engine::Component {
 public:
  // Set in the template.
  engine::Ref<engine::GameObject> parentAllObj;  // the intact rope with all its joints
  engine::Ref<ChildRopeView> leftRope;
  engine::Ref<ChildRopeView> rightRope;
  int jointNum = 0;  // joints are numbered 1 to jointNum

  // Cuts at joint `jointNo`; a number outside 1 to jointNum cuts nothing (and is logged).
  void CutRope(int jointNo);

 protected:
  void Awake() override;
};
