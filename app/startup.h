#pragma once
// What the executable runs: builds the first scene from the options.

#include "engine/core/scene.h"
#include "options.h"

// Fills `scene` with what to run: the demo scene when asked for (--demo) or when the program
// has no game linked.
void BuildStartScene(engine::Scene& scene, const AppOptions& options);
