#pragma once
// A scene file may carry sections besides its objects: { "objects": [...], "physics": {...} }.
// A module that owns a section registers a reader for it; the loader calls it, inside the scene's
// build and before the objects are created, each time the scene is loaded. A section nobody
// registered is an error.

#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/load_context.h"

namespace engine {

class Scene;

using SceneSectionReader = std::function<void(Scene& scene, const Json& section, LoadContext& ctx)>;

// Call from a static initialiser: `const bool registered = RegisterSceneSection("physics", ...);`
bool RegisterSceneSection(std::string name, SceneSectionReader reader);
// nullptr when no module registered `name`.
const SceneSectionReader* FindSceneSection(std::string_view name);

}  // namespace engine
