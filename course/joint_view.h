#pragma once
// A joint of an intact cuttable rope. Its object is named "joint" followed by its number (1 to the
// rope's jointNum) and carries a collider on layer 10, where the touch ray finds it.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

class RopeParentController;

class JointView : public engine::Component {
 public:
  engine::Ref<RopeParentController> controller;  // set in the template

  // The touch ray hit this joint: the rope is cut here. A joint without a number does nothing.
  void ReciveNotifications();

  // The number parsed from the object's name; -1 when it has none.
  int jointNo() const { return jointNo_; }

  // The digits right after the first "joint" in `name`; -1 when there are none (or too many).
  static int ParseJointNo(const std::string& name);

 protected:
  void Awake() override;

 private:
  int jointNo_ = -1;
};
