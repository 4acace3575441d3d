/*
 * Turns the pointer of each frame into a game start, a rope cut and a marker move. Update asks the
 * game whether touching is allowed, has ReadPointer store position and phase, and then classifies
 * the UI under that point. Only a pointer that is not over a tagged element goes on to CutRopeAt
 * and MoveMarker, which work from the stored values. The order matters: the UI test needs this
 * frame's position, not the last one's.
 */
#include "course/system_input_controller.h"

#include <optional>

#include "base/required.h"
#include "bottle/in_game_manager.h"
#include "course/joint_view.h"
#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_raycast.h"
#include "game/tumbix_game_manager.h"

TapableUIEnum SystemInputController::IsTapableUIHit(const engine::Vec3& mousePos) const {
  // Two flags rather than an early exit: a tagged button lying on an untagged panel must come out
  // as ButtonAndOtherUI, so the whole hit list is looked at.
  bool button = false;
  bool other = false;
  engine::UIRaycast(scene(), {mousePos.x, mousePos.y}, hits_);
  for (const engine::UIRaycastResult& result : hits_) {
    // A hit without a game object has no tag to compare and counts as other UI.
    if (result.gameObject != nullptr && result.gameObject->CompareTag("UITapable")) {
      button = true;
    } else {
      other = true;
    }
  }
  if (button && other) return TapableUIEnum::ButtonAndOtherUI;
  if (button) return TapableUIEnum::ButtonOnly;
  if (other) return TapableUIEnum::OtherUIOnly;
  return TapableUIEnum::None;
}

void SystemInputController::Update() {
  TumbixGameManager& game = Required(TumbixGameManager::Instance(), "TumbixGameManager");
  // While touching is off the pointer is not read, so touchPosition() and touchPhase() keep their
  // last values.
  if (!game.CanTouch()) return;
  if (!ReadPointer()) return;

  switch (IsTapableUIHit({touchPosition_.x, touchPosition_.y, 0.0f})) {
    case TapableUIEnum::ButtonOnly:
    // A panel behind the button changes nothing: the frame ends here with no cut and no marker
    // move.
    case TapableUIEnum::ButtonAndOtherUI:
      return;
    case TapableUIEnum::OtherUIOnly:
      // The panel starts play only while the game waits to begin. The break then lets the same
      // frame cut and move the marker too.
      if (game.IsWaitInGame()) Required(InGameManager::Instance(), "InGameManager").GameStart();
      break;
    case TapableUIEnum::None:
      break;
  }
  // Every frame with the finger down, whatever the phase: sliding across a rope cuts it.
  CutRopeAt(touchPosition_);
  MoveMarker(touchPosition_, touchPhase_);
}

// On false both members keep the values of the last frame that had a pointer.
bool SystemInputController::ReadPointer() {
  const engine::Input& input = scene().System<engine::Input>();
  if (input.isDevelopmentBuild()) {
    // Each test overwrites the last: a press is also a hold, so it ends as Moved.
    bool any = false;
    if (input.GetMouseButtonDown(engine::MouseButton::Left)) {
      touchPhase_ = engine::TouchPhase::Began;
      any = true;
    }
    // A frame with the release but no hold stays Ended, since the hold test below does not
    // overwrite it.
    if (input.GetMouseButtonUp(engine::MouseButton::Left)) {
      touchPhase_ = engine::TouchPhase::Ended;
      any = true;
    }
    if (input.GetMouseButton(engine::MouseButton::Left)) {
      touchPhase_ = engine::TouchPhase::Moved;
      any = true;
    }
    if (!any) return false;
    touchPosition_ = input.mousePosition();
    return true;
  }
  if (input.touchCount() == 0) return false;
  const engine::Touch& touch = input.GetTouch(0);
  touchPhase_ = touch.phase;
  touchPosition_ = touch.position;
  return true;
}

void SystemInputController::CutRopeAt(engine::Vec2 screen) const {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  const engine::Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0.0f});
  std::optional<engine::RaycastHit> hit =
      scene().System<engine::PhysicsWorld>().Raycast(ray.origin, ray.direction, kJointRayDistance, jointLayerMask);
  // Only the hit the raycast hands back is considered; one without a JointView is ignored.
  if (!hit || hit->gameObject == nullptr) return;
  if (JointView* joint = hit->gameObject->GetComponent<JointView>()) joint->ReciveNotifications();
}

void SystemInputController::MoveMarker(engine::Vec2 screen, engine::TouchPhase phase) const {
  PointerBallController* marker = ballController.Get();
  const engine::Camera* camera = engine::Camera::main();
  // The camera is needed for Began and Moved, yet without one Ended is dropped as well.
  if (marker == nullptr || camera == nullptr) return;
  switch (phase) {
    case engine::TouchPhase::Began: {
      const engine::Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
      marker->StartMove(world.x, world.y);
      break;
    }
    case engine::TouchPhase::Moved: {
      const engine::Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
      marker->Move(world.x, world.y);
      break;
    }
    case engine::TouchPhase::Ended:
      marker->EndMove();
      break;
    // Other phases leave the marker as it is.
    default:
      break;
  }
}

ENGINE_REGISTER_COMPONENT(SystemInputController) { type.Field("ballController", &SystemInputController::ballController); }
