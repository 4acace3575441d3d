/*
 * Turns a touch on a rope joint into a cut of its rope. Awake reads the joint's number from the
 * object's name once, and ReciveNotifications hands that number to the controller.
 */
#include "course/joint_view.h"

#include <charconv>
#include <string>

#include "course/rope_parent_controller.h"
#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

int JointView::ParseJointNo(const std::string& name) {
  constexpr std::string_view kPrefix = "joint";
  const size_t at = name.find(kPrefix);
  if (at == std::string::npos) return -1;
  const char* first = name.data() + at + kPrefix.size();
  const char* last = name.data() + name.size();
  int number = -1;
  const auto [end, error] = std::from_chars(first, last, number);
  // The error test comes first, so *first is read only once a number was parsed. "joint12" gives
  // 12 and "joint7b" gives 7, while "joint-3", which from_chars would accept, gives -1.
  if (error != std::errc() || end == first || *first == '-' || *first == '+') return -1;
  return number;
}

void JointView::Awake() {
  jointNo_ = ParseJointNo(gameObject().name());
  if (jointNo_ < 0) engine::log::Error("{}: a rope joint's name must be \"joint\" followed by its number", gameObject().path());
}

void JointView::ReciveNotifications() {
  if (jointNo_ < 0) return;
  RopeParentController* rope = controller.Get();
  if (rope == nullptr) {
    engine::log::Error("{}: JointView.controller is not set", gameObject().path());
    return;
  }
  rope->CutRope(jointNo_);
}

ENGINE_REGISTER_COMPONENT(JointView) { type.Field("controller", &JointView::controller); }
