#pragma once
// What the executable runs: the game (or, with --demo or without the game linked, the engine's
// demo scene) on the application's frame loop until it ends.

#include "engine/platform/application.h"
#include "options.h"

// Returns the exit status.
int RunStartScene(engine::Application& app, const AppOptions& options);
