#pragma once
// The UI ray cast: every active ray-cast target under a screen point, front to back (the first
// result is what the player sees on top). Canvases are taken in drawing order, so a canvas of a
// higher sortingOrder is in front; inside a canvas, later siblings and children are in front of
// earlier ones. A point clipped away by a RectMask hits nothing under it.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/ui_quad.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Scene;

struct UIRaycastResult {
  GameObject* gameObject = nullptr;  // read its tag to tell buttons from panels
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  ScreenRect screenRect;
};

// `screenPoint` in screen pixels (origin top-left), for the scene's Screen.
std::vector<UIRaycastResult> UIRaycast(Scene& scene, Vec2 screenPoint);
// The same into `hits` (cleared first), whose room a caller that casts every frame keeps.
void UIRaycast(Scene& scene, Vec2 screenPoint, std::vector<UIRaycastResult>& hits);

}  // namespace engine
