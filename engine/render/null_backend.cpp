/*
 * Counts frames and overwrites the last list's totals, adding geometry and ribbon vertices into
 * one figure.
 */
#include "engine/render/null_backend.h"

namespace engine {

void NullBackend::Render(const DrawList& list) {
  ++framesRendered_;
  lastBatchCount_ = list.batches.size();
  lastInstanceCount_ = list.instanceCount();
  lastGeometryVertexCount_ = list.geometry.size() + list.ribbons.size();
  lastUIQuadCount_ = list.uiQuads.size();
}

}  // namespace engine
