/*
 * Turns the collider's local centre and radius into one Box2D circle in the body's frame, refusing
 * a radius within Box2D's slop.
 */
#include "engine/physics/sphere_collider.h"

#include <box2d/box2d.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box2d_bridge.h"
#include "engine/physics/collider_fields.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
  if (radius_ == radius) return;
  radius_ = radius;
  ShapeChanged();
}

bool SphereCollider::CreateFixtures(b2Body& body, const b2FixtureDef& def, const ShapeFrame& frame) {
  // A circle cannot become an ellipse, so the larger scale wins: radius 0.5 under scales 2 and 3
  // gives 1.5.
  float radius = radius_ * frame.Stretch();
  // Written as a negation so that a NaN radius is refused too.
  if (!(radius > b2_linearSlop)) {
    log::Error("{}: SphereCollider radius {} is too small", gameObject().path(), radius_);
    return false;
  }
  b2CircleShape circle;
  circle.m_p = physics_detail::ToB2(frame.Map(center()));
  circle.m_radius = radius;
  physics_detail::AddFixture(body, def, circle);
  return true;
}

ENGINE_REGISTER_COMPONENT(SphereCollider) {
  DescribeColliderFields(type);
  type.Field("radius", &SphereCollider::radius_);
}

}  // namespace engine
