#pragma once
// Draws a rope as a line through its points, every frame, in a colour of its own. The points'
// own meshes are hidden.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/line_renderer.h"

class Rope : public engine::Component {
 public:
  // Set in the template.
  std::vector<engine::Ref<engine::GameObject>> vertices;  // in drawing order
  engine::Color color = engine::Color::White();

  engine::LineRenderer* line() const { return line_.Get(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::LineRenderer> line_;
};
