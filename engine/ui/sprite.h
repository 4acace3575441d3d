#pragma once
// A picture for UI images, decoded from a PNG file into RGBA pixels (first row at the top; the
// renderer uploads it on first use). Sprites are shared: loading the same file again while the
// first is alive gives the same sprite.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/field_codec.h"
#include "engine/render/ui_quad.h"

namespace engine {

struct Sprite {
  std::string name;  // the resource path or file it came from
  TextureData texture;

  int width() const { return texture.width; }
  int height() const { return texture.height; }
};

using SpriteRef = std::shared_ptr<const Sprite>;

// Throws std::runtime_error naming the file when it cannot be read or decoded.
SpriteRef LoadSprite(const std::filesystem::path& file);

// A sprite of one colour (tests, placeholders).
SpriteRef MakeSolidSprite(int width, int height, Color color);

// In scene files a sprite is the resource path of a PNG ("sprites/flag_01", ".png" implied), or
// null for none.
template <>
struct FieldCodec<SpriteRef> {
  static void Read(const Json& j, SpriteRef& out, LoadContext& ctx);
};

}  // namespace engine
