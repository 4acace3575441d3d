#pragma once
// A headless scene with a canvas and helpers that build UI elements in a line each.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace ui_test {

struct Box {
  engine::Vec2 anchorMin{0.5f};
  engine::Vec2 anchorMax{0.5f};
  engine::Vec2 pivot{0.5f};
  engine::Vec2 size{100.0f};
  engine::Vec2 position{0.0f};
};

class UITestScene {
 public:
  explicit UITestScene(int screenWidth = 540, int screenHeight = 960) {
    scene.System<engine::Screen>().SetSize(screenWidth, screenHeight);
    canvasObject = &scene.CreateGameObject("Canvas");
    canvas = &canvasObject->AddComponent<engine::Canvas>();
  }

  engine::GameObject& Element(const std::string& name, const Box& box, engine::GameObject* parent = nullptr) {
    engine::GameObject& o = scene.CreateGameObject(name, &(parent != nullptr ? *parent : *canvasObject).transform());
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.anchorMin = box.anchorMin;
    rt.anchorMax = box.anchorMax;
    rt.pivot = box.pivot;
    rt.sizeDelta = box.size;
    rt.SetAnchoredPosition(box.position);
    return o;
  }

  // An element with a plain-colour image (a ray-cast target).
  engine::GameObject& Panel(const std::string& name, const Box& box, engine::GameObject* parent = nullptr,
                            const std::string& tag = "Untagged") {
    engine::GameObject& o = Element(name, box, parent);
    o.AddComponent<engine::Image>();
    o.SetTag(tag);
    return o;
  }

  engine::ScreenRect RectOf(const engine::GameObject& o) { return o.GetComponent<engine::RectTransform>()->screenRect(); }

  // The canvas's quads for the scene's screen.
  std::vector<engine::UIQuad> Quads() {
    const engine::Screen& screen = scene.System<engine::Screen>();
    std::vector<engine::UIQuad> quads;
    canvas->CollectUIQuads(screen.width(), screen.height(), quads);
    return quads;
  }

  engine::Scene scene;
  engine::GameObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
};

// Stretch over the parent with margins (left, bottom, right, top) in canvas units.
inline Box Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0) {
  Box b;
  b.anchorMin = engine::Vec2(0.0f);
  b.anchorMax = engine::Vec2(1.0f);
  b.size = {-(left + right), -(bottom + top)};
  b.position = {(left - right) * 0.5f, (bottom - top) * 0.5f};
  return b;
}

}  // namespace ui_test

namespace engine {
// Test-only printing of screen rectangles (compared exactly: layout is exact arithmetic on these
// sizes).
inline std::ostream& operator<<(std::ostream& os, const ScreenRect& r) {
  return os << "{" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "}";
}
}  // namespace engine

namespace ui_test {
// For rectangles that come out of projections, where the float arithmetic is not exact.
inline ::testing::AssertionResult RectNear(const engine::ScreenRect& actual, const engine::ScreenRect& expected, float tolerance = 1e-3f) {
  const bool near = std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance &&
                    std::abs(actual.width - expected.width) <= tolerance && std::abs(actual.height - expected.height) <= tolerance;
  if (near) return ::testing::AssertionSuccess();
  std::ostringstream text;
  engine::operator<<(text, actual) << " is not near ";
  engine::operator<<(text, expected);
  return ::testing::AssertionFailure() << text.str();
}
}  // namespace ui_test
