#pragma once
// A fading ribbon behind a moving object. While `emitting` the trail records where its object
// has been (a point whenever it has moved minVertexDistance) and forgets points older than
// `time` seconds of scaled time; the ribbon narrows and fades towards its oldest end. Not
// emitting hides the trail and forgets its points, so a pooled object that is moved and shown
// again does not draw a streak from its old place. A trail lies in its object's plane (every body
// of the game moves in x/y): it records places in x/y and is drawn at the object's current z.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

class TrailRenderer : public Component {
 public:
  // The flags and the render slot first, so that they fill the bytes after Component's flags:
  // every piece has a trail.
  bool emitting = true;
  // Rests while the body of its object sleeps and it has nothing to draw (one point where the
  // object stands): it is not sampled until the body wakes, and its point is renewed meanwhile
  // as Sample would. Settings changed (or Clear called) meanwhile take effect from then on;
  // moves as for MeshRenderer::sleepsWithBody.
  bool sleepsWithBody = false;

 private:
  bool bodyAsleep_ = false;  // kept by the render system while registered
  int renderSlot_ = -1;

 public:
  std::shared_ptr<Material> material;  // its colour colours the ribbon; null draws white
  float time = 0.5f;                   // seconds a point stays
  float width = 0.2f;                  // at the object; 0 at the oldest point
  float minVertexDistance = 0.05f;
  int maxPoints = 64;                  // the oldest point goes first when full

  void Clear();
  // Recorded points, oldest first, without the object's current position.
  size_t pointCount() const { return count_; }
  Vec3 point(size_t i) const;

  // Records the object's position at scene time `now`; the render system calls it every frame
  // (but while the trail rests: sleepsWithBody).
  // True when the trail has a ribbon to draw: two points or more with the object's place.
  bool Sample(double now);
  // Whether a point `age` seconds old has gone from a trail that keeps points `time` seconds.
  static bool Expired(double age, float time);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnBodySleep(bool asleep) override;

 private:
  friend class RenderSystem;
  // Thousands of trails hold a full ring each, so a point is packed into 12 bytes: its place in
  // the plane, and its scene time as seconds from the trail's base time (which moves up every
  // 16 s, so that the float stays within a microsecond).
  struct TrailPoint {
    float x, y;
    float time;
  };
  static_assert(sizeof(TrailPoint) == 12);
  // The ring's one block: the scene time its points' times count from, then capacity_ points.
  struct Ring {
    double baseTime;
    TrailPoint* points() { return reinterpret_cast<TrailPoint*>(this + 1); }
  };
  static_assert(sizeof(Ring) == 8 && alignof(Ring) >= alignof(TrailPoint));
  Ring& ring() const { return *reinterpret_cast<Ring*>(ring_.get()); }
  // The point at `i` in the ring (not counted from the oldest).
  TrailPoint& At(size_t i) const { return ring().points()[i]; }
  double TimeOf(const TrailPoint& p) const { return ring().baseTime + static_cast<double>(p.time); }
  Vec3 PositionOf(const TrailPoint& p, float z) const { return {p.x, p.y, z}; }
  size_t Wrap(size_t i) const { return i < capacity_ ? i : i - capacity_; }
  void Reserve();  // the ring sized to maxPoints
  // Moves the base time up to `now`, the points' times with it.
  void Rebase(double now);

  uint16_t capacity_ = 0;
  uint16_t head_ = 0;  // the oldest point
  uint16_t count_ = 0;
  std::unique_ptr<std::byte[]> ring_;  // a Ring and its points
};

}  // namespace engine
