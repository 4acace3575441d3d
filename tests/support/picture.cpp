/*
 * Reads an image file into tightly packed RGB bytes with stb_image, whose implementation is
 * compiled privately into this file, and compares single pixels with engine colours.
 */
#include "tests/support/picture.h"

#include <cmath>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace testing_support {

Picture LoadPicture(const std::filesystem::path& file) {
  Picture picture;
  int channels = 0;
  // The last argument asks for three channels whatever the file holds, so grey or alpha images
  // also come out as RGB.
  if (uint8_t* pixels = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3)) {
    picture.rgb.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 3);
    stbi_image_free(pixels);
  } else {
    // The decoder may have filled in a size before it failed.
    picture.width = picture.height = 0;
  }
  return picture;
}

bool Near(const uint8_t* pixel, const engine::Color& color, int tolerance) {
  // Colours run from 0 to 1, bytes to 255: 0.5 becomes 127.5, which a tolerance of 1 matches with
  // 127 and 128.
  const float want[3] = {color.r * 255.0f, color.g * 255.0f, color.b * 255.0f};
  for (int i = 0; i < 3; ++i) {
    if (std::abs(static_cast<float>(pixel[i]) - want[i]) > static_cast<float>(tolerance)) return false;
  }
  return true;
}

}  // namespace testing_support
