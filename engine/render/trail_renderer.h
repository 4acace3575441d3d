#pragma once
// A fading ribbon behind a moving object. While `emitting` the trail records where its object
// has been (a point whenever it has moved minVertexDistance) and forgets points older than
// `time` seconds of scaled time; the ribbon narrows and fades towards its oldest end. Not
// emitting hides the trail and forgets its points, so a pooled object that is moved and shown
// again does not draw a streak from its old place.

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

class TrailRenderer : public Component {
 public:
  std::shared_ptr<Material> material;  // its colour colours the ribbon; null draws white
  float time = 0.5f;                   // seconds a point stays
  float width = 0.2f;                  // at the object; 0 at the oldest point
  float minVertexDistance = 0.05f;
  int maxPoints = 64;                  // the oldest point goes first when full
  bool emitting = true;
  // Rests while the body of its object sleeps and it has nothing to draw (one point where the
  // object stands): it is not sampled until the body wakes, and its point is renewed meanwhile
  // as Sample would. Settings changed (or Clear called) meanwhile take effect from then on;
  // moves as for MeshRenderer::sleepsWithBody.
  bool sleepsWithBody = false;

  void Clear();
  // Recorded points, oldest first, without the object's current position.
  size_t pointCount() const { return count_; }
  Vec3 point(size_t i) const { return points_[(head_ + i) % capacity_].position; }

  // Records the object's position at scene time `now`; the render system calls it every frame
  // (but while the trail rests: sleepsWithBody).
  // True when the trail has a ribbon to draw: two points or more with the object's place.
  bool Sample(double now);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnBodySleep(bool asleep) override;

 private:
  friend class RenderSystem;
  bool bodyAsleep_ = false;  // kept by the render system while registered
  // Thousands of trails hold a full ring each, so a point is packed into 20 bytes: its scene
  // time, a double, is kept in two 32-bit words.
  struct TrailPoint {
    Vec3 position;
    uint32_t timeWords[2];
    double time() const {
      double t;
      std::memcpy(&t, timeWords, sizeof t);
      return t;
    }
    void SetTime(double t) { std::memcpy(timeWords, &t, sizeof t); }
  };
  static_assert(sizeof(TrailPoint) == 20);
  size_t Wrap(size_t i) const { return i < capacity_ ? i : i - capacity_; }
  void Reserve();  // the ring sized to maxPoints

  int renderSlot_ = -1;
  uint16_t capacity_ = 0;
  uint16_t head_ = 0;  // the oldest point
  uint16_t count_ = 0;
  std::unique_ptr<TrailPoint[]> points_;  // a ring of capacity_ entries
};

}  // namespace engine
