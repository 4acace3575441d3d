#pragma once
// The engine's demo scene: course boxes, a wedge, a bottle, instanced pieces, a rope line, a
// moving ball with a trail, confetti, an animated box, and UI text and images. It is what the
// executable shows until the game's start-up takes over, what the screenshot test checks, and
// what the GL frame benchmark draws.

#include "engine/core/scene.h"

struct DemoSceneSettings {
  int pieces = 60;
};

void BuildDemoScene(engine::Scene& scene, const DemoSceneSettings& settings);
