#pragma once
// What the autoplayer sees of the screen, read from the scene the way a player's eye and finger
// meet it: where a world point shows through the stage's camera, what UI lies under a screen
// point, whether the touch ray there would find a rope joint, and where a button is.

#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_raycast.h"

namespace engine {
class Button;
}

class JointView;

namespace autoplay {

// What a finger at a screen point would touch of the UI.
enum class UIUnder { Nothing, PanelOnly, Button };

class ScreenView {
 public:
  explicit ScreenView(engine::Scene& scene) : scene_(&scene) {}

  engine::Vec2 size() const;
  bool OnScreen(engine::Vec2 point, float margin) const;
  // Where `world` shows on screen through the main camera; empty without a camera.
  std::optional<engine::Vec2> ToScreen(const engine::Vec3& world) const;
  UIUnder UIAt(engine::Vec2 point) const;
  // The rope joint the touch ray at `point` would hit (the game's ray: layer 10, 100 units).
  JointView* JointAt(engine::Vec2 point) const;
  // The centre of a shown button, when a press there would reach that very button.
  std::optional<engine::Vec2> ButtonCentre(const engine::Button* button) const;
  // Where a touch would cut at `joint`: its point on screen, when that is on screen, not under a
  // button and not behind another joint.
  std::optional<engine::Vec2> JointPoint(const JointView& joint) const;
  // Points of a columns x rows grid over the screen that lie on UI panels only (no button) and
  // over no rope joint: where a tap starts play without cutting anything.
  std::vector<engine::Vec2> PanelPoints(int columns, int rows) const;

 private:
  engine::Scene* scene_;
  mutable std::vector<engine::UIRaycastResult> hits_;  // reused: asked every frame a rope is chosen
};

}  // namespace autoplay
