#pragma once
// Draws a rope as a line through its points, in a colour of its own, following the points that
// moved since the last frame. The points' own meshes are hidden.

#include <cstdint>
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

  // Gives the line its colour and a place for every point and hides the points' meshes, once:
  // on the rope's first frame at the latest. A half hidden until the cut is prepared with its
  // stage, so that the cut makes nothing for it.
  void Prepare();

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::LineRenderer> line_;
  bool prepared_ = false;
  // The sum of the points' transform versions when the line last took their places (none yet:
  // a sum no rope reaches): a still rope's points are not looked up again.
  uint64_t drawnVersions_ = UINT64_MAX;
};
