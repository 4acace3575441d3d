#pragma once
// Reads the player's finger once per frame while touching is allowed (the start screen, play and
// the result screen). A tap on a button is left to the UI; a tap on the start screen's panel
// starts play; in every other case a ray from the main camera through the finger cuts the rope
// joint it meets, and the finger marker follows the finger. On the desktop development build the
// left mouse button stands in for the finger; on a touch screen the first touch counts.

#include <cstdint>
#include <vector>

#include "course/pointer_ball_controller.h"
#include "course/tapable_ui_enum.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/touch.h"
#include "engine/ui/ui_raycast.h"

class SystemInputController : public engine::Component {
 public:
  // Longest reach of the rope ray from the camera, world units.
  static constexpr float kJointRayDistance = 100.0f;

  engine::Ref<PointerBallController> ballController;  // set in the scene
  // Layers the rope ray hits: layer 10 alone, the rope joints' layer.
  const uint32_t jointLayerMask = 1024;

  // The UI under screen point (x, y); z is ignored.
  TapableUIEnum IsTapableUIHit(const engine::Vec3& mousePos) const;

  engine::Vec2 touchPosition() const { return touchPosition_; }
  engine::TouchPhase touchPhase() const { return touchPhase_; }

 protected:
  void Update() override;

 private:
  // The pointer of this frame; false when no finger (or button) is down or changing.
  bool ReadPointer();
  void CutRopeAt(engine::Vec2 screen) const;
  void MoveMarker(engine::Vec2 screen, engine::TouchPhase phase) const;

  engine::Vec2 touchPosition_{0.0f};
  engine::TouchPhase touchPhase_ = engine::TouchPhase::Began;
  mutable std::vector<engine::UIRaycastResult> hits_;  // reused: cast every frame the finger is down
};
