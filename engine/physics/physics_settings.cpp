/*
 * Reads the "physics" section of a scene file and applies it to the scene's PhysicsWorld.
 * ApplyPhysicsSettings collects the values in locals, throwing std::invalid_argument at the first
 * bad one, and calls the world's setters only after the whole section has been read. The
 * registered handler at the end passes such an error on to the load context.
 */
#include "engine/physics/physics_settings.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/scene_section.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

using Json = nlohmann::json;

[[noreturn]] void Fail(const std::string& where, const std::string& what, const Json& got) {
  throw std::invalid_argument("physics." + where + ": expected " + what + ", got " + got.dump());
}

int ReadLayer(const Json& j, const std::string& where) {
  // The range is tested on 64 bits, before narrowing to int, so a huge number can't wrap round
  // into a valid layer. A number written as 3.0 is refused, as it is not stored as an integer.
  if (!j.is_number_integer() || j.get<int64_t>() < 0 || j.get<int64_t>() >= LayerMatrix::kLayerCount) {
    Fail(where, "a layer 0..31", j);
  }
  return j.get<int>();
}

const Json& ReadArray(const Json& section, const char* key) {
  const Json& list = section.at(key);
  if (!list.is_array()) Fail(key, "a list", list);
  return list;
}

}  // namespace

void ApplyPhysicsSettings(PhysicsWorld& world, const Json& settings) {
  if (!settings.is_object()) throw std::invalid_argument("physics: expected an object, got " + settings.dump());
  // Read everything first, so a bad section leaves the world as it was.
  Vec3 gravity(0.0f, -9.81f, 0.0f);
  // Settings left out of the section are applied with these defaults; they do not keep the world's
  // present values.
  int maxSteps = 8;
  std::vector<std::pair<int, int>> ignored;
  for (const auto& [key, value] : settings.items()) {
    if (key == "gravity") {
      if (!value.is_array() || value.size() != 3) Fail(key, "[x, y, z]", value);
      for (size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number()) Fail(key, "[x, y, z]", value);
        gravity[static_cast<int>(i)] = value[i].get<float>();
      }
    } else if (key == "maxStepsPerFrame") {
      if (!value.is_number_integer() || value.get<int64_t>() < 1 || value.get<int64_t>() > 1000) Fail(key, "a whole number 1..1000", value);
      maxSteps = value.get<int>();
    } else if (key == "ignore") {
      const Json& list = ReadArray(settings, "ignore");
      for (size_t i = 0; i < list.size(); ++i) {
        std::string where = "ignore[" + std::to_string(i) + "]";
        if (!list[i].is_array() || list[i].size() != 2) Fail(where, "a pair of layers [a, b]", list[i]);
        ignored.emplace_back(ReadLayer(list[i][0], where), ReadLayer(list[i][1], where));
      }
    } else if (key == "ignoreAll") {
      const Json& list = ReadArray(settings, "ignoreAll");
      for (size_t i = 0; i < list.size(); ++i) {
        int layer = ReadLayer(list[i], "ignoreAll[" + std::to_string(i) + "]");
        // The layer itself is among the others, so it stops colliding with its own kind too: layer
        // 3 adds the 32 pairs (3, 0) to (3, 31).
        for (int other = 0; other < LayerMatrix::kLayerCount; ++other) ignored.emplace_back(layer, other);
      }
    } else {
      // Unknown keys are an error, so a misspelt setting is reported instead of silently falling
      // back to its default.
      throw std::invalid_argument("physics." + key + ": unknown setting (known: gravity, maxStepsPerFrame, ignore, ignoreAll)");
    }
  }
  world.SetGravity(gravity);
  world.SetMaxStepsPerFrame(maxSteps);
  // Called even when the list is empty, as for a section that names no ignored layers.
  world.SetIgnoredLayerPairs(ignored);
}

namespace {

// Scene files carry the settings in their "physics" section.
[[maybe_unused]] const bool registeredSection =
    RegisterSceneSection("physics", [](Scene& scene, const Json& section, LoadContext& ctx) {
      // Only std::invalid_argument is turned into a load failure here; other exceptions pass
      // through to the caller.
      try {
        ApplyPhysicsSettings(scene.System<PhysicsWorld>(), section);
      } catch (const std::invalid_argument& e) {
        ctx.Fail(e.what());
      }
    });

}  // namespace

}  // namespace engine
