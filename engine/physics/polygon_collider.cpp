/*
 * Turns the outline into a single Box2D polygon fixture. CreateFixtures maps the points through
 * the frame, checks the mapped outline and only then builds the shape, so a refused outline adds
 * nothing to the body.
 */
#include "engine/physics/polygon_collider.h"

#include <box2d/box2d.h>

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box2d_bridge.h"
#include "engine/physics/collider_fields.h"
#include "engine/physics/convex_outline.h"

namespace engine {

void PolygonCollider::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  ShapeChanged();
}

bool PolygonCollider::CreateFixtures(b2Body& body, const b2FixtureDef& def, const ShapeFrame& frame) {
  int count = static_cast<int>(points_.size());
  std::array<b2Vec2, b2_maxPolygonVertices> mapped;
  // With Box2D's usual limit of 8, 12 points give a count of 9: one too many is enough to be
  // refused, and the loop still writes only the 8 entries that mapped holds.
  if (count > b2_maxPolygonVertices) count = b2_maxPolygonVertices + 1;  // refused below
  for (int i = 0; i < count && i < b2_maxPolygonVertices; ++i) {
    Vec2 p = points_[static_cast<size_t>(i)];
    mapped[static_cast<size_t>(i)] = physics_detail::ToB2(frame.Map(center() + Vec3(p.x, p.y, 0.0f)));
  }
  // This has to come before Set, which asserts on a bad vertex count instead of reporting it.
  if (std::string why = physics_detail::CheckConvex(mapped.data(), count); !why.empty()) {
    log::Error("{}: PolygonCollider outline {}", gameObject().path(), why);
    return false;
  }
  b2PolygonShape polygon;
  polygon.Set(mapped.data(), count);
  physics_detail::AddFixture(body, def, polygon);
  return true;
}

ENGINE_REGISTER_COMPONENT(PolygonCollider) {
  DescribeColliderFields(type);
  type.Field("points", &PolygonCollider::points_);
}

}  // namespace engine
