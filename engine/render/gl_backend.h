#pragma once
// Draws DrawLists with OpenGL 3.3 core or OpenGL ES 3.0 (whichever context is current when it
// is created): opaque instanced meshes, then blended ones (particles), then lines and trails,
// then the UI quads over everything. Meshes and textures are uploaded on first use and dropped
// when no list has used them for a while.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_backend.h"

namespace engine {

class GlBackend final : public RenderBackend {
 public:
  // Needs a current context; throws std::runtime_error if a shader fails to build.
  GlBackend();
  ~GlBackend() override;
  GlBackend(const GlBackend&) = delete;
  GlBackend& operator=(const GlBackend&) = delete;

  void Render(const DrawList& list) override;

  // The back buffer's pixels (what the frame drew, before the swap), top row first, 3 bytes each.
  std::vector<uint8_t> ReadPixelsRgb(int width, int height) const;

  bool isGles() const;
  // The context's version and renderer strings, for the log.
  std::string description() const;
  // GL errors seen since creation (each is also logged, the first few times).
  uint64_t errorCount() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
