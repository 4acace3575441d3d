/*
 * Makes RGBA sprites from image files or from a single colour. The scene-file reader resolves a
 * resource path and calls LoadSprite, which hands back a living sprite from the cache or decodes
 * the file and records it there. Solid sprites bypass the cache, so each call makes a new one.
 */
#include "engine/ui/sprite.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/ui/texture_version.h"

namespace engine {
namespace {

// Weak pointers let a sprite die with its last user; the expired entry stays until the same file
// is loaded again and overwrites it.
std::map<std::string, std::weak_ptr<const Sprite>>& Cache() {
  static std::map<std::string, std::weak_ptr<const Sprite>> cache;
  return cache;
}

// Clamping first keeps out-of-range colours from wrapping around; 0.5 becomes 127.5 and rounds to
// 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

SpriteRef LoadSprite(const std::filesystem::path& file) {
  std::error_code ec;
  // Different spellings of one path share a cache entry this way. If the path cannot be resolved,
  // the spelling given serves as the key.
  std::filesystem::path key = std::filesystem::weakly_canonical(file, ec);
  if (ec) key = file;
  auto& cache = Cache();
  if (auto it = cache.find(key.string()); it != cache.end()) {
    if (SpriteRef alive = it->second.lock()) return alive;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("sprite " + file.string() + ": cannot open the file");
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 makes stb_image return four channels whatever the file holds; `channels` receives
  // the file's own count.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (pixels == nullptr) {
    throw std::runtime_error("sprite " + file.string() + ": not a readable image (" + stbi_failure_reason() + ")");
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = file.string();
  sprite->texture.width = width;
  sprite->texture.height = height;
  sprite->texture.channels = 4;
  sprite->texture.version = NewTextureVersion();
  // The pixels are copied, so stb_image's buffer can be freed straight after.
  sprite->texture.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(pixels);
  cache[key.string()] = sprite;
  return sprite;
}

SpriteRef MakeSolidSprite(int width, int height, Color color) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "solid";
  // Zero or negative sizes become 1, so the texture has at least one pixel.
  sprite->texture.width = std::max(width, 1);
  sprite->texture.height = std::max(height, 1);
  sprite->texture.channels = 4;
  sprite->texture.version = NewTextureVersion();
  const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  sprite->texture.pixels.resize(static_cast<size_t>(sprite->texture.width) * static_cast<size_t>(sprite->texture.height) * 4);
  for (size_t i = 0; i < sprite->texture.pixels.size(); ++i) sprite->texture.pixels[i] = rgba[i % 4];
  return sprite;
}

void FieldCodec<SpriteRef>::Read(const Json& j, SpriteRef& out, LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (!j.is_string()) ctx.FailExpected("a sprite resource path or null", j);
  std::string path = j.get<std::string>();
  // Only a path without an extension gets one: "a/b" becomes "a/b.png", while "a/b.jpg" stays as
  // it is.
  if (std::filesystem::path(path).extension().empty()) path += ".png";
  const std::filesystem::path file = ctx.assets().Resolve(path);
  if (!std::filesystem::exists(file)) ctx.Fail("missing sprite \"" + j.get<std::string>() + "\" (" + file.string() + ")");
  try {
    out = LoadSprite(file);
  } catch (const std::runtime_error& e) {
    // Load errors are passed on through the context, like the other failures here.
    ctx.Fail(e.what());
  }
}

}  // namespace engine
