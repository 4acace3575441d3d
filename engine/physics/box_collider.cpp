/*
 * Turns the box's size, centre and shape frame into one Box2D polygon. Half extents are laid along
 * the frame's axes, so scale and rotation are already in them when their lengths are tested. Axes
 * still at right angles give a plain rotated box, others a four-corner outline that is checked
 * first.
 */
#include "engine/physics/box_collider.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box2d_bridge.h"
#include "engine/physics/collider_fields.h"
#include "engine/physics/convex_outline.h"

namespace engine {

void BoxCollider::SetSize(const Vec3& size) {
  if (size_ == size) return;
  size_ = size;
  ShapeChanged();
}

bool BoxCollider::CreateFixtures(b2Body& body, const b2FixtureDef& def, const ShapeFrame& frame) {
  Vec2 centre = frame.Map(center());
  Vec2 halfX = frame.axisX * (size_.x * 0.5f);
  Vec2 halfY = frame.axisY * (size_.y * 0.5f);
  float hx = glm::length(halfX);
  float hy = glm::length(halfY);
  // Written as a negated "greater than" so that a NaN extent is refused too, since each comparison
  // with NaN is false.
  if (!(hx > b2_linearSlop) || !(hy > b2_linearSlop)) {
    log::Error("{}: BoxCollider size ({}, {}) is too small", gameObject().path(), size_.x, size_.y);
    return false;
  }
  b2PolygonShape box;
  // The dot product over both lengths is the cosine of the angle between the axes, so the
  // tolerance means the same for small and large boxes.
  if (std::abs(glm::dot(halfX, halfY)) <= 1e-6f * hx * hy) {
    box.SetAsBox(hx, hy, physics_detail::ToB2(centre), std::atan2(halfX.y, halfX.x));
  } else {
    // Sheared by a non-uniform scale above a rotated child: a parallelogram.
    b2Vec2 corners[4] = {physics_detail::ToB2(centre - halfX - halfY), physics_detail::ToB2(centre + halfX - halfY),
                         physics_detail::ToB2(centre + halfX + halfY), physics_detail::ToB2(centre - halfX + halfY)};
    if (std::string why = physics_detail::CheckConvex(corners, 4); !why.empty()) {
      log::Error("{}: BoxCollider is squashed flat by its scale: it {}", gameObject().path(), why);
      return false;
    }
    box.Set(corners, 4);
  }
  physics_detail::AddFixture(body, def, box);
  return true;
}

ENGINE_REGISTER_COMPONENT(BoxCollider) {
  DescribeColliderFields(type);
  type.Field("size", &BoxCollider::size_);
}

}  // namespace engine
