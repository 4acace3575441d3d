#pragma once
// Small behaviours that keep the demo scene moving.

#include "engine/core/component.h"
#include "engine/core/math.h"

// Circles its object around `centre` (a ball for the trail to follow).
class DemoOrbit : public engine::Component {
 public:
  engine::Vec3 centre{0.0f};
  float radius = 1.0f;
  float turnsPerSecond = 0.5f;

 protected:
  void Update() override;

 private:
  float angle_ = 0.0f;
};

// Plays the object's particle system now and again every `interval` seconds.
class DemoRepeatBurst : public engine::Component {
 public:
  float interval = 2.5f;

 protected:
  void Start() override;
  void Update() override;

 private:
  float untilNext_ = 0.0f;
};
