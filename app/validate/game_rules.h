#pragma once
// The game's own rules for stage templates and the scene, beyond what loading a file checks (its
// components, fields and references, and the fields' own ranges, maxTumbixInBottle above 0 among
// them). A stage template needs a StageManager on its root, one StageSetting, one course object
// tagged "Course", a generator, a bottle with its cap, its data lists matching the views they
// feed, rope joints named "joint" 1 to jointNum on the touch ray's layer, and checkpoint lines
// that the camera takes in order as the pieces fall. The scene needs its singletons and links.
//
// Each fault is one line: "<file>: <object path>: <what is wrong>".

#include <string>
#include <vector>

namespace engine {
class Prefab;
}

// Every fault of a file that loaded; empty when it follows the rules.
std::vector<std::string> CheckGameRules(const engine::Prefab& prefab);
