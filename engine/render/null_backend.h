#pragma once
// The headless backend: draws nothing. The components themselves hold every piece of state a
// test checks (visibility, material, line points, animation time); this keeps the figures of
// the last list it was given, so tests can also see what would have been drawn.

#include <cstddef>
#include <cstdint>

#include "engine/render/render_backend.h"

namespace engine {

class NullBackend final : public RenderBackend {
 public:
  void Render(const DrawList& list) override;

  uint64_t framesRendered() const { return framesRendered_; }
  size_t lastBatchCount() const { return lastBatchCount_; }
  size_t lastInstanceCount() const { return lastInstanceCount_; }
  size_t lastGeometryVertexCount() const { return lastGeometryVertexCount_; }
  size_t lastUIQuadCount() const { return lastUIQuadCount_; }

 private:
  uint64_t framesRendered_ = 0;
  size_t lastBatchCount_ = 0;
  size_t lastInstanceCount_ = 0;
  size_t lastGeometryVertexCount_ = 0;
  size_t lastUIQuadCount_ = 0;
};

}  // namespace engine
