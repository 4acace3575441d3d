#pragma once
// A fading ribbon behind a moving object. While `emitting` the trail records where its object
// has been (a point whenever it has moved minVertexDistance) and forgets points older than
// `time` seconds of scaled time; the ribbon narrows and fades towards its oldest end. Not
// emitting hides the trail and forgets its points, so a pooled object that is moved and shown
// again does not draw a streak from its old place.

#include <memory>
#include <vector>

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

  void Clear();
  // Recorded points, oldest first, without the object's current position.
  size_t pointCount() const { return count_; }
  Vec3 point(size_t i) const { return points_[(head_ + i) % points_.size()].position; }

  // Records the object's position at scene time `now`; the render system calls it every frame.
  void Sample(double now);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  struct TrailPoint {
    Vec3 position;
    double time;
  };
  double pointTime(size_t i) const { return points_[(head_ + i) % points_.size()].time; }
  void Reserve();  // the ring sized to maxPoints

  int renderSlot_ = -1;
  std::vector<TrailPoint> points_;  // a ring of maxPoints entries, head_ the oldest
  size_t head_ = 0;
  size_t count_ = 0;
  double now_ = 0.0;
};

}  // namespace engine
