/*
 * Turns a rope's joints into a line from left to right once, at construction, then counts the
 * pieces resting on that line whenever Observe is called. The line is a snapshot that does not
 * follow joints that move later, while intact and LiveJoints look at the joints as they are now.
 * The autoplayer feeds Observe the frame number and reads pressing and pileGrewFrame to choose a
 * cut.
 */
#include "autoplay/rope_watch.h"

#include <algorithm>
#include <limits>

#include "course/joint_view.h"
#include "course/rope_parent_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace autoplay {

namespace {

constexpr float kSpanMargin = 0.4f;  // a piece this far past an end joint still rests on the rope
constexpr float kBelowLine = 0.3f;   // pieces sink a little into the joints' colliders

void CollectJoints(const engine::Transform& at, const RopeParentController& rope, std::vector<engine::Ref<JointView>>& out) {
  if (JointView* joint = at.gameObject().GetComponent<JointView>(); joint != nullptr && joint->controller.Get() == &rope) {
    out.emplace_back(joint);
  }
  for (const engine::Transform* child : at.children()) CollectJoints(*child, rope, out);
}

}  // namespace

RopeWatch::RopeWatch(RopeParentController& rope) : rope_(&rope) {
  if (engine::GameObject* intact = rope.parentAllObj.Get()) CollectJoints(intact->transform(), rope, joints_);
  // Minus infinity places a rope without joints last when the ropes are sorted highest first.
  top_ = -std::numeric_limits<float>::infinity();
  for (const engine::Ref<JointView>& joint : joints_) {
    const engine::Vec3 p = joint->transform().position();
    line_.emplace_back(p.x, p.y);
    top_ = std::max(top_, p.y);
  }
  // HeightAt and the span in Observe both rely on ascending x.
  std::sort(line_.begin(), line_.end(), [](engine::Vec2 a, engine::Vec2 b) { return a.x < b.x; });
}

bool RopeWatch::intact() const {
  const RopeParentController* rope = rope_.Get();
  if (rope == nullptr) return false;
  const engine::GameObject* whole = rope->parentAllObj.Get();
  if (whole == nullptr || !whole->activeInHierarchy()) return false;
  // Asked every frame: looks for a live joint without gathering them.
  return std::any_of(joints_.begin(), joints_.end(), [](const engine::Ref<JointView>& joint) {
    const JointView* j = joint.Get();
    return j != nullptr && j->gameObject().activeInHierarchy();
  });
}

std::vector<JointView*> RopeWatch::joints() const {
  std::vector<JointView*> live;
  LiveJoints(live);
  return live;
}

void RopeWatch::LiveJoints(std::vector<JointView*>& live) const {
  live.clear();
  for (const engine::Ref<JointView>& joint : joints_) {
    if (JointView* j = joint.Get(); j != nullptr && j->gameObject().activeInHierarchy()) live.push_back(j);
  }
}

// Needs at least one point in line_; Observe returns early when there is none. Between joints at
// (0, 2) and (1, 1), x = 0.25 gives t = 0.25 and a height of 1.75.
float RopeWatch::HeightAt(float x) const {
  if (x <= line_.front().x) return line_.front().y;
  for (size_t i = 1; i < line_.size(); ++i) {
    if (x <= line_[i].x) {
      const float t = (x - line_[i - 1].x) / std::max(line_[i].x - line_[i - 1].x, 1e-4f);
      return line_[i - 1].y + (line_[i].y - line_[i - 1].y) * t;
    }
  }
  return line_.back().y;
}

void RopeWatch::Observe(const std::vector<engine::Vec3>& pieces, uint64_t frame) {
  pressing_ = 0;
  if (line_.empty()) return;
  const float left = line_.front().x - kSpanMargin;
  const float right = line_.back().x + kSpanMargin;
  for (const engine::Vec3& p : pieces) {
    if (p.x < left || p.x > right) continue;
    const float above = p.y - HeightAt(p.x);
    // Over a rope height of 1.75, pieces with y from 1.45 to 4.75 count.
    if (above >= -kBelowLine && above <= kPileHeight) ++pressing_;
  }
  // The pile is a running maximum: counts of 5, 3 and 5 again leave the frame at the first 5, so
  // jostling pieces do not restart the wait.
  if (pressing_ > pile_) {
    pile_ = pressing_;
    pileGrewFrame_ = frame;
  }
}

}  // namespace autoplay
