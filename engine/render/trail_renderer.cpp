#include "engine/render/trail_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/registry.h"
#include "engine/core/transform.h"
#include "engine/render/render_system.h"
#include "engine/render/world_matrix.h"

namespace engine {
namespace {

// Seconds a new point may lie after the base time before the base moves up to it: a float holds
// a time under 16 s to a microsecond.
constexpr double kRebaseAfter = 16.0;

}  // namespace

bool TrailSettings::operator==(const TrailSettings& other) const {
  return FloatBits(time) == FloatBits(other.time) && FloatBits(minVertexDistance) == FloatBits(other.minVertexDistance) &&
         FloatBits(width) == FloatBits(other.width) && maxPoints == other.maxPoints && material == other.material;
}

size_t TrailSettings::Hash() const {
  size_t h = HashCombine(FloatBits(time), FloatBits(minVertexDistance));
  h = HashCombine(h, FloatBits(width));
  h = HashCombine(h, static_cast<size_t>(static_cast<unsigned>(maxPoints)));
  return HashCombine(h, std::hash<const Material*>()(material.get()));
}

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
  const TrailSettings& settings = *settings_;
  const float time = settings.time;
  while (count_ > 0 && Expired(now - TimeAt(0), time)) {
    head_ = static_cast<uint16_t>(Wrap(head_ + 1u));
    --count_;
  }
  const Vec2 place(WorldPosition(transform()));
  if (count_ > 0) {
    const float moved = glm::distance(newest_, place);
    if (moved < settings.minVertexDistance) return time > 0.0f && count_ + (moved > 0.0f ? 1 : 0) >= 2;
  }
  if (count_ == capacity_) {
    head_ = static_cast<uint16_t>(Wrap(head_ + 1u));
    --count_;
  }
  if (count_ == 0) {
    baseTime_ = now;
  } else if (now - baseTime_ > kRebaseAfter) {
    Rebase(now);
  }
  Append(place, now);
  return time > 0.0f && count_ >= 2;
}

Vec3 TrailRenderer::point(size_t i) const { return Vec3(PlaceAt(i), transform().position().z); }

void TrailRenderer::Bounds(Vec2& lo, Vec2& hi) const {
  if (count_ == 0) return;
  lo = glm::min(lo, newest_);
  hi = glm::max(hi, newest_);
  if (count_ == 1) return;
  // In steps, the ring read as its one or two runs, then placed once: a place grows with its
  // steps.
  int32_t x0 = std::numeric_limits<int32_t>::max(), y0 = x0, x1 = std::numeric_limits<int32_t>::min(), y1 = x1;
  const TrailPoint* ring = points();
  const size_t older = count_ - 1u;  // all but the newest
  const size_t firstRun = std::min<size_t>(older, capacity_ - head_);
  const auto take = [&](const TrailPoint* p, size_t n) {
    for (const TrailPoint* end = p + n; p != end; ++p) {
      const int32_t x = p->x(), y = p->y();
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  };
  take(ring + head_, firstRun);
  take(ring, older - firstRun);
  lo = glm::min(lo, origin_ + Vec2(static_cast<float>(x0), static_cast<float>(y0)) * kPlaceStep);
  hi = glm::max(hi, origin_ + Vec2(static_cast<float>(x1), static_cast<float>(y1)) * kPlaceStep);
}

void TrailRenderer::Rebase(double now) {
  for (size_t i = 0; i < count_; ++i) {
    TrailPoint& p = At(i);
    p = TrailPoint(p.x(), p.y(), static_cast<float>(TimeAt(i) - now));
  }
  baseTime_ = now;
}

double TrailRenderer::Steps(float from, float to) {
  // In double, so that between grid points the steps are exact; rounded half away from zero
  // without a call into the maths library (this runs for every point recorded). Beyond 2^52
  // every double is whole already, and NaN stays NaN.
  const double steps = (static_cast<double>(to) - from) * (1.0 / kPlaceStep);
  if (!(std::abs(steps) < 0x1p52)) return steps;
  return static_cast<double>(static_cast<int64_t>(steps + std::copysign(0.5, steps)));
}

Vec2 TrailRenderer::Snap(const Vec2& place) {
  return Vec2(static_cast<float>(Steps(0.0f, place.x) * kPlaceStep), static_cast<float>(Steps(0.0f, place.y) * kPlaceStep));
}

void TrailRenderer::Append(const Vec2& place, double now) {
  constexpr double most = (1 << (kPlaceBits - 1)) - 1;
  const auto reaches = [](double x, double y) { return std::abs(x) <= most && std::abs(y) <= most; };
  double x = Steps(origin_.x, place.x), y = Steps(origin_.y, place.y);
  if (count_ > 0 && !reaches(x, y)) {
    // Out of reach: the origin moves to the new place's grid point, so that the points kept stay
    // exactly where they were; a point left out of reach goes, and every older one with it.
    size_t kept = 0;
    while (kept < count_) {
      const TrailPoint& p = At(count_ - 1 - kept);
      if (!reaches(p.x() - x, p.y() - y)) break;
      ++kept;
    }
    head_ = static_cast<uint16_t>(Wrap(head_ + (count_ - kept)));
    count_ = static_cast<uint16_t>(kept);
    for (size_t i = 0; i < count_; ++i) {
      TrailPoint& p = At(i);
      p = TrailPoint(p.x() - static_cast<int32_t>(x), p.y() - static_cast<int32_t>(y), p.time());
    }
    if (count_ > 0) origin_ += Vec2(static_cast<float>(x), static_cast<float>(y)) * kPlaceStep;
    x = y = 0.0;
  }
  if (count_ == 0) {
    origin_ = Snap(place);
    baseTime_ = now;
    x = y = 0.0;
  }
  At(count_) = TrailPoint(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<float>(now - baseTime_));
  ++count_;
  newest_ = place;
}

TrailRenderer::~TrailRenderer() {
  if (!RingInside()) delete[] outside_;
}

void TrailRenderer::Resize() {
  const size_t capacity = static_cast<size_t>(std::clamp(settings_->maxPoints, 2, kMostPoints));
  TrailPoint* outside = capacity > static_cast<size_t>(kPointsInside) ? new TrailPoint[capacity] : nullptr;
  if (!RingInside()) delete[] outside_;
  if (outside != nullptr) outside_ = outside;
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
  type.Field("material", &TrailRenderer::settings_, &TrailSettings::material)
      .Field("time", &TrailRenderer::settings_, &TrailSettings::time)
      .Field("width", &TrailRenderer::settings_, &TrailSettings::width)
      .Field("minVertexDistance", &TrailRenderer::settings_, &TrailSettings::minVertexDistance)
      .Field("maxPoints", &TrailRenderer::settings_, &TrailSettings::maxPoints)
      .Field("emitting", &TrailRenderer::emitting)
      .Field("sleepsWithBody", &TrailRenderer::sleepsWithBody);
}

}  // namespace engine
