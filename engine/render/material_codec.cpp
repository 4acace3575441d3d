// Reading materials from scene and prefab files (the codec is declared in material.h).

#include <map>
#include <string>

#include "engine/assets/assets.h"
#include "engine/render/material.h"

namespace engine {
namespace {

// Loaded material assets by file, and inline materials by their definition. Weak, so a
// material nothing uses any more goes away; the next load makes it afresh.
std::map<std::string, std::weak_ptr<Material>, std::less<>>& MaterialCache() {
  static std::map<std::string, std::weak_ptr<Material>, std::less<>> cache;
  return cache;
}

std::shared_ptr<Material> ReadDefinition(const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.FailExpected("a material (an object or a resource path)", j);
  const Shader* shader = &Shader::LitColor();
  Color color = Color::White();
  for (const auto& [key, value] : j.items()) {
    LoadContext::FieldScope scope(ctx, key);
    if (key == "shader") {
      if (!value.is_string()) ctx.FailExpected("a shader name", value);
      shader = Shader::Find(value.get<std::string>());
      if (shader == nullptr) ctx.Fail("unknown shader \"" + value.get<std::string>() + "\" (built in: Unlit/Color, Lit/Color)");
    } else if (key == "color") {
      ReadValue(value, color, ctx);
    } else {
      ctx.Fail("unknown material field \"" + key + "\"");
    }
  }
  return std::make_shared<Material>(*shader, color);
}

std::shared_ptr<Material> Shared(const std::string& key, const Json& definition, LoadContext& ctx) {
  auto& cache = MaterialCache();
  if (auto it = cache.find(key); it != cache.end()) {
    if (std::shared_ptr<Material> alive = it->second.lock()) return alive;
  }
  std::shared_ptr<Material> made = ReadDefinition(definition, ctx);
  cache[key] = made;
  return made;
}

}  // namespace

void FieldCodec<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& out, LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
  } else if (j.is_string()) {
    // The asset's own faults are told with its file, inside the location of the field naming it.
    Assets& assets = ctx.assets();
    const std::string path = j.get<std::string>();
    try {
      const std::string file = assets.DisplayName(path);
      LoadContext fileContext(&assets);
      fileContext.SetFile(&file);
      out = Shared("asset:" + assets.Resolve(path).string(), assets.LoadJson(path), fileContext);
    } catch (const AssetError& e) {
      ctx.Fail(e.what());
    }
  } else {
    out = Shared("inline:" + j.dump(), j, ctx);
  }
}

}  // namespace engine
