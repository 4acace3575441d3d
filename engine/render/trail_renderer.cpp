#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/assets/registry.h"
#include "engine/core/transform.h"
#include "engine/render/render_system.h"

namespace engine {

void TrailRenderer::Clear() {
  head_ = 0;
  count_ = 0;
}

void TrailRenderer::Sample(double now) {
  now_ = now;
  if (!emitting) {
    Clear();
    return;
  }
  Reserve();
  while (count_ > 0 && now - pointTime(0) > time) {
    head_ = (head_ + 1) % points_.size();
    --count_;
  }
  const Vec3 position = transform().position();
  if (count_ > 0 && glm::distance(point(count_ - 1), position) < minVertexDistance) return;
  if (count_ == points_.size()) {
    head_ = (head_ + 1) % points_.size();
    --count_;
  }
  points_[(head_ + count_) % points_.size()] = {position, now};
  ++count_;
}

void TrailRenderer::Reserve() {
  const size_t capacity = static_cast<size_t>(std::max(maxPoints, 2));
  if (points_.size() == capacity) return;
  points_.assign(capacity, TrailPoint{Vec3(0.0f), 0.0});
  Clear();
}

// The ring is made here, when the object is built (a pooled piece is enabled once as it is
// cloned), so a piece handed out during play allocates nothing.
void TrailRenderer::OnEnable() {
  Reserve();
  scene().System<RenderSystem>().Add(*this);
}
void TrailRenderer::OnDisable() {
  scene().System<RenderSystem>().Remove(*this);
  Clear();
}

ENGINE_REGISTER_COMPONENT(TrailRenderer) {
  type.Field("material", &TrailRenderer::material)
      .Field("time", &TrailRenderer::time)
      .Field("width", &TrailRenderer::width)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("maxPoints", &TrailRenderer::maxPoints)
      .Field("emitting", &TrailRenderer::emitting);
}

}  // namespace engine
