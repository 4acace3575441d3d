#pragma once
// The finger marker: an object that follows the finger in the world while it is down and hides
// when it lifts. Hidden from its first frame unless a move came first.

#include "engine/core/component.h"

class PointerBallController : public engine::Component {
 public:
  void StartMove(float x, float y);
  // Shows the marker at world (x, y), keeping its z.
  void Move(float x, float y);
  void EndMove();

 protected:
  void Start() override;

 private:
  bool moved_ = false;  // shown by a move before its first frame: it stays shown
};
