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
// Seconds a new point may lie after the base time before the base moves up to it: a float holds
// a time under 16 s to a microsecond.
constexpr double kRebaseAfter = 16.0;
// A point whose age is within that rounding of `time` goes (it would be drawn with no width and
// no colour), so that a point exactly `time` old goes whichever way its time was rounded.
constexpr double kTimeSlack = 2e-6;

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
  while (count_ > 0 && Expired(now - TimeOf(At(head_)), time)) {
    head_ = static_cast<uint16_t>(Wrap(head_ + 1u));
    --count_;
  }
  const Vec3 position = transform().position();
  if (count_ > 0) {
    const TrailPoint& newest = At(Wrap(head_ + count_ - 1u));
    const float moved = glm::distance(Vec2(newest.x, newest.y), Vec2(position));
    if (moved < minVertexDistance) return time > 0.0f && count_ + (moved > 0.0f ? 1 : 0) >= 2;
  }
  if (count_ == capacity_) {
    head_ = static_cast<uint16_t>(Wrap(head_ + 1u));
    --count_;
  }
  if (count_ == 0) {
    ring().baseTime = now;
  } else if (now - ring().baseTime > kRebaseAfter) {
    Rebase(now);
  }
  At(Wrap(head_ + count_)) = {position.x, position.y, static_cast<float>(now - ring().baseTime)};
  ++count_;
  return time > 0.0f && count_ >= 2;
}

bool TrailRenderer::Expired(double age, float time) { return age > time - kTimeSlack; }

Vec3 TrailRenderer::point(size_t i) const { return PositionOf(At(Wrap(head_ + i)), transform().position().z); }

void TrailRenderer::Rebase(double now) {
  for (size_t i = 0; i < count_; ++i) {
    TrailPoint& p = At(Wrap(head_ + i));
    p.time = static_cast<float>(TimeOf(p) - now);
  }
  ring().baseTime = now;
}

void TrailRenderer::Reserve() {
  const size_t capacity = static_cast<size_t>(std::clamp(maxPoints, 2, kMostPoints));
  if (capacity_ == capacity) return;
  ring_ = std::make_unique<std::byte[]>(sizeof(Ring) + capacity * sizeof(TrailPoint));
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
