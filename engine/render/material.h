#pragma once
// A material: a built-in shader and a colour. Renderers share materials through
// std::shared_ptr; changing `color` changes every renderer that uses the material, as a
// material asset does. A colour with alpha below 1 draws blended, after the opaque meshes.

#include <memory>
#include <string_view>

#include "engine/assets/field_codec.h"
#include "engine/core/math.h"
#include "engine/render/shader.h"

namespace engine {

class Material {
 public:
  explicit Material(const Shader& shader, Color color = Color::White()) : color(color), shader_(&shader) {}
  // Throws std::invalid_argument for a shader name that is not built in.
  static std::shared_ptr<Material> Create(std::string_view shaderName, Color color = Color::White());

  const Shader& shader() const { return *shader_; }
  void SetShader(const Shader& shader) { shader_ = &shader; }
  bool transparent() const { return color.a < 1.0f; }

  Color color;

 private:
  const Shader* shader_;
};

// A material field in a scene or prefab file: null (none), a resource path of a material asset
// ("materials/ball", a file holding the same object as below; every field naming one path shares
// one material), or an inline {"shader": "Unlit/Color", "color": [r, g, b, a]} (the shader
// defaults to "Lit/Color", the colour to white). Identical inline materials are one shared
// material too, so renderers made from one prefab batch together.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static void Read(const Json& j, std::shared_ptr<Material>& out, LoadContext& ctx);
};

}  // namespace engine
