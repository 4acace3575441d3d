/*
 * Builds an open or closed line from the stored points, with a separate Box2D fixture for each
 * segment long enough to use. Points are shifted by the centre and mapped into the body's frame
 * before lengths are measured, so scale decides which segments survive. The setters store their
 * value first and then have the shape rebuilt.
 */
#include "engine/physics/edge_collider.h"

#include <box2d/box2d.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box2d_bridge.h"
#include "engine/physics/collider_fields.h"

namespace engine {

// There is no test for equal points, so each call while in the simulation costs a rebuild.
void EdgeCollider::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  ShapeChanged();
}

void EdgeCollider::SetLoop(bool loop) {
  if (loop_ == loop) return;
  loop_ = loop;
  ShapeChanged();
}

// One two-sided edge per segment: Box2D's chains collide from one side only, and a course
// outline must hold pieces on whichever side they arrive.
bool EdgeCollider::CreateFixtures(b2Body& body, const b2FixtureDef& def, const ShapeFrame& frame) {
  size_t count = points_.size();
  if (count < 2 || (loop_ && count < 3)) {
    log::Error("{}: EdgeCollider needs at least {} points, has {}", gameObject().path(), loop_ ? 3 : 2, count);
    return false;
  }
  auto mapped = [&](size_t i) {
    // The wrap closes a loop: with 4 points, segment 3 runs from point 3 to point 0.
    Vec2 p = points_[i % count];
    return physics_detail::ToB2(frame.Map(center() + Vec3(p.x, p.y, 0.0f)));
  };
  // Four points make 4 segments as a loop and 3 as an open line.
  size_t segments = loop_ ? count : count - 1;
  int made = 0;
  for (size_t i = 0; i < segments; ++i) {
    b2Vec2 a = mapped(i);
    b2Vec2 b = mapped(i + 1);
    if (b2Distance(a, b) <= b2_linearSlop) continue;  // a repeated point
    b2EdgeShape edge;
    edge.SetTwoSided(a, b);
    physics_detail::AddFixture(body, def, edge);
    ++made;
  }
  if (made == 0) {
    log::Error("{}: EdgeCollider has no segment longer than {}", gameObject().path(), b2_linearSlop);
    return false;
  }
  return true;
}

ENGINE_REGISTER_COMPONENT(EdgeCollider) {
  DescribeColliderFields(type);
  type.Field("points", &EdgeCollider::points_).Field("loop", &EdgeCollider::loop_);
}

}  // namespace engine
