#pragma once
// A saved PNG read back as RGB pixels, for tests that check what a frame drew.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/math.h"

namespace testing_support {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// The picture in `file`; an empty one (0 x 0) when it cannot be read.
Picture LoadPicture(const std::filesystem::path& file);

// The pixel is within `tolerance` (0 to 255) of `color` in each of red, green and blue.
bool Near(const uint8_t* pixel, const engine::Color& color, int tolerance);

}  // namespace testing_support
