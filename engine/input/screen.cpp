/*
 * Takes a new width and height together or not at all.
 */
#include "engine/input/screen.h"

namespace engine {

void Screen::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
}

}  // namespace engine
