#pragma once
// What draws a DrawList: the GL backend in a window, the null backend headless.

#include "engine/render/draw_list.h"

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Render(const DrawList& list) = 0;
};

}  // namespace engine
