#pragma once
// A triangle block of the course that slides from side to side, turning at its bounds, while
// touching is allowed. It never stops on its own.

#include "engine/core/component.h"

class TriangleBlockView : public engine::Component {
 public:
  // Set in the template.
  bool isMove = false;
  float moveSpeed = 0.0f;  // added to the frame time: a distance per frame
  float leftMax = 0.0f;    // world x at or below which it turns
  float rightMax = 0.0f;   // world x at or above which it turns

  float moveVector() const { return moveVector_; }

 protected:
  void Update() override;

 private:
  float moveVector_ = 1.0f;
};
