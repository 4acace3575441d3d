/*
 * Makes shared materials from a shader's name, throwing on an unknown name before the null pointer
 * could be dereferenced.
 */
#include "engine/render/material.h"

#include <stdexcept>
#include <string>

namespace engine {

std::shared_ptr<Material> Material::Create(std::string_view shaderName, Color color) {
  const Shader* shader = Shader::Find(shaderName);
  if (shader == nullptr) throw std::invalid_argument("unknown shader \"" + std::string(shaderName) + "\"");
  return std::make_shared<Material>(*shader, color);
}

}  // namespace engine
