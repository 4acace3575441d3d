/*
 * Keeps a line's points and enters the line with the scene's RenderSystem while it is enabled; the
 * strip itself is not built here.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/assets/registry.h"
#include "engine/render/render_system.h"

namespace engine {

LineRenderer::LineRenderer() {
  drawn_.points.reserve(kPointsAhead);
  // With 16 points ahead this is room for 34 vertices; a longer line still works, but its strip
  // has to allocate.
  drawn_.strip.reserve(2 * (kPointsAhead + 1));  // a vertex each side of every point, a loop's one more
}

// A negative count empties the line, and a smaller count drops points from the end.
void LineRenderer::SetPositionCount(int count) { points.resize(static_cast<size_t>(std::max(count, 0)), Vec3(0.0f)); }

void LineRenderer::SetPosition(int index, const Vec3& position) {
  if (index >= 0 && index < positionCount()) points[static_cast<size_t>(index)] = position;
}

// An index out of range gives the origin.
Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? points[static_cast<size_t>(index)] : Vec3(0.0f);
}

void LineRenderer::OnEnable() { scene().System<RenderSystem>().Add(*this); }
void LineRenderer::OnDisable() { scene().System<RenderSystem>().Remove(*this); }

ENGINE_REGISTER_COMPONENT(LineRenderer) {
  type.Field("points", &LineRenderer::points)
      .Field("material", &LineRenderer::material)
      .Field("width", &LineRenderer::width)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("visible", &LineRenderer::visible);
}

}  // namespace engine
