#pragma once
// The built-in shaders, found by name as a material asset names them. A Shader here is a
// description; the GL backend owns the compiled programs.

#include <span>
#include <string>
#include <string_view>

namespace engine {

enum class ShaderLighting { Unlit, Lit };

class Shader {
 public:
  Shader(std::string name, ShaderLighting lighting) : name_(std::move(name)), lighting_(lighting) {}

  const std::string& name() const { return name_; }
  ShaderLighting lighting() const { return lighting_; }

  // "Unlit/Color" (flat colour) or "Lit/Color" (colour with one directional light and ambient);
  // null for any other name.
  static const Shader* Find(std::string_view name);
  static const Shader& UnlitColor();
  static const Shader& LitColor();
  static std::span<const Shader* const> All();

 private:
  std::string name_;
  ShaderLighting lighting_;
};

}  // namespace engine
