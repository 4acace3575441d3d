#include "engine/platform/screenshot.h"

#include "engine/core/log.h"

// Private to this file, so no other copy of stb in the program can clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) {
    log::Error("screenshot {}: {} bytes do not make a {}x{} RGB picture", path, rgb.size(), width, height);
    return false;
  }
  if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0) {
    log::Error("screenshot {}: cannot write the file", path);
    return false;
  }
  return true;
}

}  // namespace engine
