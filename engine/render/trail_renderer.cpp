#include "engine/render/trail_renderer.h"

#include <algorithm>
#include <limits>

#include "engine/assets/registry.h"
#include "engine/core/transform.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

// The ring holds at most this many points, whatever maxPoints asks: its indices are 16 bits.
constexpr int kMostPoints = std::numeric_limits<uint16_t>::max();

}  // namespace

void TrailRenderer::Clear() {
  head_ = 0;
  count_ = 0;
}

bool TrailRenderer::Sample(double now) {
  if (!emitting) {
    Clear();
    return false;
  }
  Reserve();
  while (count_ > 0 && now - points_[head_].time() > time) {
    head_ = static_cast<uint16_t>(Wrap(head_ + 1u));
    --count_;
  }
  const Vec3 position = transform().position();
  if (count_ > 0) {
    const float moved = glm::distance(points_[Wrap(head_ + count_ - 1u)].position, position);
    if (moved < minVertexDistance) return time > 0.0f && count_ + (moved > 0.0f ? 1 : 0) >= 2;
  }
  if (count_ == capacity_) {
    head_ = static_cast<uint16_t>(Wrap(head_ + 1u));
    --count_;
  }
  TrailPoint& added = points_[Wrap(head_ + count_)];
  added.position = position;
  added.SetTime(now);
  ++count_;
  return time > 0.0f && count_ >= 2;
}

void TrailRenderer::Reserve() {
  const size_t capacity = static_cast<size_t>(std::clamp(maxPoints, 2, kMostPoints));
  if (capacity_ == capacity) return;
  points_ = std::make_unique<TrailPoint[]>(capacity);
  capacity_ = static_cast<uint16_t>(capacity);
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
void TrailRenderer::OnBodySleep(bool asleep) {
  if (!sleepsWithBody && asleep) return;
  if (RenderSystem* render = scene().FindSystem<RenderSystem>()) render->SetBodyAsleep(*this, asleep);
}

ENGINE_REGISTER_COMPONENT(TrailRenderer) {
  type.Field("material", &TrailRenderer::material)
      .Field("time", &TrailRenderer::time)
      .Field("width", &TrailRenderer::width)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("maxPoints", &TrailRenderer::maxPoints)
      .Field("emitting", &TrailRenderer::emitting)
      .Field("sleepsWithBody", &TrailRenderer::sleepsWithBody);
}

}  // namespace engine
