/*
 * Turns pointer input into button press counts and clicks. OnInput passes the start and end of
 * each press to Down and Up, which share presses_. Down records the button it hit, and Up takes
 * that record out again, so a pointer has at most one press open.
 */
#include "engine/ui/ui_event_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_raycast.h"

namespace engine {
namespace {

constexpr int64_t kMousePointer = -1;  // fingers have ids of zero or more

}  // namespace

UIEventSystem::UIEventSystem(Scene& scene) : scene_(&scene), input_(&scene.System<Input>()) {}

Button* UIEventSystem::ButtonAt(Vec2 screenPoint) const {
  const std::vector<UIRaycastResult> hits = UIRaycast(*scene_, screenPoint);
  // Only the front-most hit is followed upwards, so a target with no enabled button above it
  // blocks buttons behind it. A disabled button is passed over for one further up.
  if (hits.empty()) return nullptr;
  for (const Transform* t = &hits.front().gameObject->transform(); t != nullptr; t = t->parent()) {
    if (Button* b = t->gameObject().GetComponent<Button>(); b != nullptr && b->enabled()) return b;
  }
  return nullptr;
}

void UIEventSystem::OnInput() {
  if (input_->isDevelopmentBuild()) {
    if (input_->GetMouseButtonDown(0)) Down(kMousePointer, input_->mousePosition());
    if (input_->GetMouseButtonUp(0)) Up(kMousePointer, input_->mousePosition(), true);
    return;
  }
  for (const Touch& touch : input_->touches()) {
    switch (touch.phase) {
      case TouchPhase::Began:
        Down(touch.fingerId, touch.position);
        break;
      case TouchPhase::Ended:
        Up(touch.fingerId, touch.position, true);
        break;
      case TouchPhase::Canceled:
        Up(touch.fingerId, touch.position, false);
        break;
      default:
        break;
    }
  }
}

void UIEventSystem::Down(int64_t pointer, Vec2 point) {
  Up(pointer, point, false);  // a press whose release was never seen ends here
  Button* button = ButtonAt(point);
  if (button == nullptr) return;
  // Remembered with the press, so a change of interactable while the pointer is held cannot
  // unbalance the count.
  const bool counted = button->interactable;
  if (counted) ++button->pressCount_;
  presses_.push_back({pointer, button, counted});
}

void UIEventSystem::Up(int64_t pointer, Vec2 point, bool click) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [pointer](const Press& p) { return p.pointer == pointer; });
  if (it == presses_.end()) return;
  // Copied because erase invalidates the iterator. The record is gone before Click runs.
  const Press press = *it;
  presses_.erase(it);
  Button* button = press.button.Get();
  if (button == nullptr) return;
  if (press.counted) button->pressCount_ = std::max(0, button->pressCount_ - 1);
  if (click && ButtonAt(point) == button) button->Click();
}

}  // namespace engine
