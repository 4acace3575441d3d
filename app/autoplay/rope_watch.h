#pragma once
// One cuttable rope as the autoplayer watches it through a play: the joints it can touch, and
// the pile of pieces pressing on it (pieces over the rope's span, up to a few layers above it),
// with the frame that pile last grew. A rope is worth cutting once its pile has stopped growing.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

class JointView;
class RopeParentController;

namespace autoplay {

class RopeWatch {
 public:
  // How far above the rope a piece still counts as pressing on it, world units (a few layers of
  // pieces, 0.5 across).
  static constexpr float kPileHeight = 3.0f;

  explicit RopeWatch(RopeParentController& rope);

  // The intact rope is in play (not cut, not switched away with the course).
  bool intact() const;
  // Counts the pieces (world positions) pressing on the rope this frame.
  void Observe(const std::vector<engine::Vec3>& pieces, uint64_t frame);
  int pressing() const { return pressing_; }
  // The most pieces seen pressing at once, and the frame that count was reached.
  int pile() const { return pile_; }
  uint64_t pileGrewFrame() const { return pileGrewFrame_; }
  // The highest point of the rope, to play the upper ropes first.
  float top() const { return top_; }

  // The joints still in play, with their world positions.
  std::vector<JointView*> joints() const;
  // The same into `live` (cleared first), for a caller that asks every frame.
  void LiveJoints(std::vector<JointView*>& live) const;

  uint64_t tappedFrame = 0;  // the last touch aimed at this rope (0: none)
  int settleFrames = 0;      // how long its pile must stay the same before the cut

 private:
  // The rope's height at x, between its joints (held level beyond the end joints).
  float HeightAt(float x) const;

  engine::Ref<RopeParentController> rope_;
  std::vector<engine::Ref<JointView>> joints_;
  std::vector<engine::Vec2> line_;  // the joints' x/y, by x
  float top_ = 0.0f;
  int pressing_ = 0;
  int pile_ = 0;
  uint64_t pileGrewFrame_ = 0;
};

}  // namespace autoplay
