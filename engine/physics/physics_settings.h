#pragma once
// A scene's physics settings, as its file gives them in "physics":
//
//   { "gravity": [0, -9.81, 0], "maxStepsPerFrame": 8,
//     "ignore": [[8, 9], [3, 3]],      pairs of layers that pass through each other
//     "ignoreAll": [10] }              layers that collide with nothing (found by ray casts only)
//
// The section describes the whole setting: what it leaves out is the default (gravity along -y,
// 8 steps, every layer colliding with every layer). Scene files are read through the scene
// loader, which calls this for the "physics" section.

#include <nlohmann/json_fwd.hpp>

namespace engine {

class PhysicsWorld;

// Throws std::invalid_argument naming the key at fault ("physics.ignore[1]: ...") and changes
// nothing when the section is malformed.
void ApplyPhysicsSettings(PhysicsWorld& world, const nlohmann::json& settings);

}  // namespace engine
