// Reading meshes from scene and prefab files (the codec is declared in mesh.h).

#include <map>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/primitive_meshes.h"

namespace engine {
namespace {

// Builds a lathe mesh from its JSON object; without "segments" it gets 32.
std::shared_ptr<const Mesh> ReadLathe(const Json& j, LoadContext& ctx) {
  std::vector<Vec2> profile;
  int segments = 32;
  bool hasProfile = false;
  for (const auto& [key, value] : j.items()) {
    LoadContext::FieldScope scope(ctx, key);
    if (key == "lathe") {
      ReadValue(value, profile, ctx);
      hasProfile = true;
    } else if (key == "segments") {
      ReadValue(value, segments, ctx);
    } else {
      ctx.Fail("unknown mesh field \"" + key + "\"");
    }
  }
  // Checked after the loop because the keys may come in either order. This test comes before the
  // size test, so that a missing profile is told apart from one that is too short.
  if (!hasProfile) ctx.Fail("a mesh object needs \"lathe\": [[radius, y], ...]");
  if (profile.size() < 2) ctx.Fail("a lathe needs at least two profile points");
  if (segments < 3 || segments > 512) ctx.Fail("a lathe needs 3 to 512 segments");
  return meshes::Lathe("Lathe", profile, segments);
}

}  // namespace

void FieldCodec<std::shared_ptr<const Mesh>>::Read(const Json& j, std::shared_ptr<const Mesh>& out, LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (j.is_string()) {
    out = meshes::Builtin(j.get<std::string>());
    if (out == nullptr) ctx.Fail("unknown mesh \"" + j.get<std::string>() + "\" (built in: Box, Sphere, Cylinder, Wedge, Quad)");
    return;
  }
  if (!j.is_object()) ctx.FailExpected("a mesh name or a lathe", j);
  static std::map<std::string, std::weak_ptr<const Mesh>, std::less<>> lathes;
  // The object's own text is the key, so a lathe that spells out "segments": 32 and one that
  // leaves it out are built separately, though their shapes are equal.
  const std::string key = j.dump();
  if (auto it = lathes.find(key); it != lathes.end()) {
    // The map holds weak pointers: when the last user has let a lathe go, lock() gives null and
    // the lathe is built again below, replacing the dead entry.
    if ((out = it->second.lock()) != nullptr) return;
  }
  out = ReadLathe(j, ctx);
  lathes[key] = out;
}

}  // namespace engine
