/*
 * Maps world points to the screen through the main camera and tests what a press there would meet,
 * using a UI raycast for panels and buttons and a physics ray for joints. ButtonCentre, JointPoint
 * and PanelPoints combine these tests, so a point they return is one where the intended target was
 * found. An empty result describes the scene at that moment only, and the same question can
 * succeed on a later frame.
 */
#include "autoplay/screen_view.h"

#include "course/joint_view.h"
#include "course/system_input_controller.h"
#include "engine/input/screen.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_raycast.h"
#include "engine/core/transform.h"

namespace autoplay {

namespace {
constexpr uint32_t kJointLayerMask = 1u << 10;  // the rope joints' layer, when the scene has no input controller
constexpr float kScreenMargin = 12.0f;          // pixels kept from the screen's edge
}

engine::Vec2 ScreenView::size() const { return scene_->System<engine::Screen>().size(); }

bool ScreenView::OnScreen(engine::Vec2 point, float margin) const {
  const engine::Vec2 screen = size();
  return point.x >= margin && point.y >= margin && point.x <= screen.x - margin && point.y <= screen.y - margin;
}

std::optional<engine::Vec2> ScreenView::ToScreen(const engine::Vec3& world) const {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return std::nullopt;
  const engine::Vec3 screen = camera->WorldToScreenPoint(world);
  return engine::Vec2(screen.x, screen.y);
}

// One hit tagged UITapable decides the answer wherever it stands in the list; other hits only
// raise it from Nothing to PanelOnly.
UIUnder ScreenView::UIAt(engine::Vec2 point) const {
  UIUnder under = UIUnder::Nothing;
  engine::UIRaycast(*scene_, point, hits_);
  for (const engine::UIRaycastResult& result : hits_) {
    if (result.gameObject != nullptr && result.gameObject->CompareTag("UITapable")) return UIUnder::Button;
    under = UIUnder::PanelOnly;
  }
  return under;
}

JointView* ScreenView::JointAt(engine::Vec2 point) const {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return nullptr;
  const engine::Ray ray = camera->ScreenPointToRay({point.x, point.y, 0.0f});
  const SystemInputController* input = scene_->FindObjectOfType<SystemInputController>();
  // The controller's own mask comes first, so this ray looks for joints on the same layers as the
  // game's.
  const uint32_t mask = input != nullptr ? input->jointLayerMask : kJointLayerMask;
  const std::optional<engine::RaycastHit> hit =
      scene_->System<engine::PhysicsWorld>().Raycast(ray.origin, ray.direction, SystemInputController::kJointRayDistance, mask);
  if (!hit || hit->gameObject == nullptr) return nullptr;
  return hit->gameObject->GetComponent<JointView>();
}

std::optional<engine::Vec2> ScreenView::ButtonCentre(const engine::Button* button) const {
  if (button == nullptr || !button->gameObject().activeInHierarchy()) return std::nullopt;
  const engine::RectTransform* rect = button->gameObject().GetComponent<engine::RectTransform>();
  if (rect == nullptr) return std::nullopt;
  const engine::ScreenRect area = rect->screenRect();
  const engine::Vec2 centre(area.x + area.width * 0.5f, area.y + area.height * 0.5f);
  const engine::UIEventSystem* events = scene_->FindSystem<engine::UIEventSystem>();
  // Being active is not enough: the event system must name this same button at its centre, which
  // rules out one whose press would go to another.
  if (events == nullptr || events->ButtonAt(centre) != button) return std::nullopt;
  return centre;
}

std::optional<engine::Vec2> ScreenView::JointPoint(const JointView& joint) const {
  const std::optional<engine::Vec2> point = ToScreen(joint.transform().position());
  // These tests come before the physics ray, so points off screen or under a button never cost a
  // ray.
  if (!point || !OnScreen(*point, kScreenMargin) || UIAt(*point) == UIUnder::Button) return std::nullopt;
  // Compared by address: if the ray meets another joint first, a touch here would cut there
  // instead.
  if (JointAt(*point) != &joint) return std::nullopt;
  return point;
}

std::vector<engine::Vec2> ScreenView::PanelPoints(int columns, int rows) const {
  const engine::Vec2 screen = size();
  std::vector<engine::Vec2> points;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // The half steps take the centre of each cell: 6 columns on a screen 1080 wide give x = 90,
      // 270 and so on up to 990, never the very edge.
      const engine::Vec2 point(screen.x * (static_cast<float>(column) + 0.5f) / static_cast<float>(columns),
                               screen.y * (static_cast<float>(row) + 0.5f) / static_cast<float>(rows));
      if (UIAt(point) == UIUnder::PanelOnly && JointAt(point) == nullptr) points.push_back(point);
    }
  }
  return points;
}

}  // namespace autoplay
