#pragma once
// A fading ribbon behind a moving object. While `emitting` the trail records where its object
// has been (a point whenever it has moved minVertexDistance) and forgets points older than
// `time` seconds of scaled time; the ribbon narrows and fades towards its oldest end. Not
// emitting hides the trail and forgets its points, so a pooled object that is moved and shown
// again does not draw a streak from its old place. A trail lies in its object's plane (every body
// of the game moves in x/y): it records places in x/y and is drawn at the object's current z.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/interned.h"
#include "engine/render/material.h"

namespace engine {

// A trail's looks: the same for every trail of a template, so those trails share one record.
struct TrailSettings {
  float time = 0.5f;  // seconds a point stays
  float minVertexDistance = 0.05f;
  float width = 0.2f;  // at the object; 0 at the oldest point
  int maxPoints = 64;  // the oldest point goes first when full
  std::shared_ptr<Material> material;  // its colour colours the ribbon; null draws white

  // Bit for bit, the material by identity.
  bool operator==(const TrailSettings& other) const;
  size_t Hash() const;
};

class TrailRenderer : public Component {
 public:
  // The flags and the render slot first, so that they fill the bytes after Component's flags,
  // then what sampling reads every frame, so that it shares a cache line with them: every piece
  // has a trail.
  bool emitting = true;
  // Rests while the body of its object sleeps and it has nothing to draw (one point where the
  // object stands): it is not sampled until the body wakes, and its point is renewed meanwhile
  // as Sample would. Settings changed (or Clear called) meanwhile take effect from then on;
  // moves as for MeshRenderer::sleepsWithBody.
  bool sleepsWithBody = false;

 private:
  bool bodyAsleep_ = false;  // kept by the render system while registered
  int renderSlot_ = -1;
  Interned<TrailSettings> settings_;

 public:
  ~TrailRenderer() override;

  const TrailSettings& settings() const { return *settings_; }
  // Each changes this trail's settings alone (trails that shared them keep theirs).
  void SetSettings(const TrailSettings& settings) { settings_.Set(settings); }
  void SetTime(float time) { settings_.Edit([time](TrailSettings& s) { s.time = time; }); }
  void SetMinVertexDistance(float distance) { settings_.Edit([distance](TrailSettings& s) { s.minVertexDistance = distance; }); }
  void SetWidth(float width) { settings_.Edit([width](TrailSettings& s) { s.width = width; }); }
  void SetMaxPoints(int points) { settings_.Edit([points](TrailSettings& s) { s.maxPoints = points; }); }
  void SetMaterial(std::shared_ptr<Material> material) {
    settings_.Edit([&material](TrailSettings& s) { s.material = std::move(material); });
  }

  void Clear();
  // Recorded points, oldest first, without the object's current position.
  size_t pointCount() const { return count_; }
  Vec3 point(size_t i) const;

  // Records the object's position at scene time `now`; the render system calls it every frame
  // (but while the trail rests: sleepsWithBody).
  // True when the trail has a ribbon to draw: two points or more with the object's place.
  bool Sample(double now);
  // Whether a point `age` seconds old has gone from a trail that keeps points `time` seconds.
  // A point whose age is within kTimeSlack of `time` goes (it would be drawn with no width and no
  // colour), so that a point exactly `time` old goes whichever way its time was rounded.
  static bool Expired(double age, float time) { return age > time - kTimeSlack; }
  static constexpr double kTimeSlack = 2e-6;

  // Rings of up to this many points lie inside the trail itself; longer ones take a block of
  // their own.
  static constexpr int kPointsInside = 16;
  // A point's place is kept to the nearest point of a grid of this step (in world units), the
  // same for every trail, so that a place is drawn alike whatever the trail's history. A trail
  // reaches this far from its newest point: farther points go (an object that jumps away without
  // Clear starts afresh).
  static constexpr float kPlaceStep = 1.0f / (1 << 19);
  static constexpr int kPlaceBits = 24;
  static constexpr float kReach = static_cast<float>((1 << (kPlaceBits - 1)) - 1) * kPlaceStep;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnBodySleep(bool asleep) override;

 private:
  friend class RenderSystem;
  // Thousands of trails hold a full ring each, so a point is packed into 10 bytes: its place in
  // the plane in steps of kPlaceStep from the trail's origin (signed, kPlaceBits each), and its
  // scene time as seconds from the trail's base time (which moves up every 16 s, so that the
  // float stays within a microsecond). The newest point's place is also kept exactly, so that
  // sampling and the ribbon's head see the place the object had.
  struct TrailPoint {
    TrailPoint() = default;
    TrailPoint(int32_t x, int32_t y, float time) {
      const uint64_t places = (static_cast<uint64_t>(x) & kPlaceMask) | (static_cast<uint64_t>(y) & kPlaceMask) << kPlaceBits;
      std::memcpy(bytes, &places, 6);
      std::memcpy(bytes + 6, &time, sizeof time);
    }
    // Both places in one load: x in the low 24 bits, y in the next 24.
    uint64_t places() const {
      uint64_t v;
      std::memcpy(&v, bytes, sizeof v);
      return v;
    }
    int32_t x() const { return static_cast<int32_t>(static_cast<int64_t>(places() << (64 - kPlaceBits)) >> (64 - kPlaceBits)); }
    int32_t y() const { return static_cast<int32_t>(static_cast<int64_t>(places() << (64 - 2 * kPlaceBits)) >> (64 - kPlaceBits)); }
    float time() const {
      float t;
      std::memcpy(&t, bytes + 6, sizeof t);
      return t;
    }
    static constexpr uint64_t kPlaceMask = (uint64_t{1} << kPlaceBits) - 1;
    unsigned char bytes[10];  // the places, then the time (a float)
  };
  static_assert(sizeof(TrailPoint) == 10 && 2 * kPlaceBits == 48 && std::endian::native == std::endian::little);
  bool RingInside() const { return capacity_ <= kPointsInside; }
  TrailPoint* points() { return RingInside() ? inside_ : outside_; }
  const TrailPoint* points() const { return RingInside() ? inside_ : outside_; }
  size_t Wrap(size_t i) const { return i < capacity_ ? i : i - capacity_; }
  // The i-th point, counted from the oldest.
  const TrailPoint& At(size_t i) const { return points()[Wrap(head_ + i)]; }
  TrailPoint& At(size_t i) { return points()[Wrap(head_ + i)]; }
  double TimeAt(size_t i) const { return baseTime_ + static_cast<double>(At(i).time()); }
  Vec2 PlaceAt(size_t i) const {
    if (i + 1 == count_) return newest_;
    const TrailPoint& p = At(i);
    return origin_ + Vec2(static_cast<float>(p.x()), static_cast<float>(p.y())) * kPlaceStep;
  }
  // Widens lo ... hi to take in every point.
  void Bounds(Vec2& lo, Vec2& hi) const;
  // The ring sized to maxPoints (at most kMostPoints: its indices are 16 bits); sampling asks
  // every frame, so the check is here and the work out of line.
  static constexpr int kMostPoints = UINT16_MAX;
  void Reserve() {
    if (capacity_ != std::clamp(settings_->maxPoints, 2, kMostPoints)) Resize();
  }
  void Resize();
  // Moves the base time up to `now`, the points' times with it.
  void Rebase(double now);
  // The steps of kPlaceStep from `from` to `to` along one axis, rounded.
  static double Steps(float from, float to);
  // The grid point nearest `place`.
  static Vec2 Snap(const Vec2& place);
  // Appends a point at `place`, moving the origin to it first when it lies out of reach.
  void Append(const Vec2& place, double now);

  ENGINE_REFLECT_FRIEND(TrailRenderer);

  uint16_t capacity_ = 0;
  uint16_t head_ = 0;  // the oldest point
  uint16_t count_ = 0;
  Vec2 newest_{0.0f};  // the newest point's place, exactly
  double baseTime_ = 0.0;
  Vec2 origin_{0.0f};  // on the grid
  union {
    TrailPoint inside_[kPointsInside];
    TrailPoint* outside_;  // a ring longer than kPointsInside, owned
  };
};

}  // namespace engine
