/*
 * Built-in shaders are function-local statics, made on first use, and lookup by name scans a fixed
 * table of their addresses.
 */
#include "engine/render/shader.h"

#include <array>

namespace engine {

const Shader& Shader::UnlitColor() {
  static const Shader shader("Unlit/Color", ShaderLighting::Unlit);
  return shader;
}

const Shader& Shader::LitColor() {
  static const Shader shader("Lit/Color", ShaderLighting::Lit);
  return shader;
}

// A shader left out of this array can't be found by name; being static, the array keeps the
// returned span valid.
std::span<const Shader* const> Shader::All() {
  static const std::array<const Shader*, 2> all{&UnlitColor(), &LitColor()};
  return all;
}

const Shader* Shader::Find(std::string_view name) {
  for (const Shader* shader : All()) {
    if (shader->name() == name) return shader;
  }
  return nullptr;
}

}  // namespace engine
