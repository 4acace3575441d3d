// PhysicsWorld::Raycast: the camera's ray along z as a point query, other rays through Box2D.

#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/box2d_bridge.h"
#include "engine/physics/collider.h"

namespace engine {

using physics_detail::ToB2;
using physics_detail::UserData;

namespace {

bool AcceptsCollider(const Collider& c, const b2Fixture& f, uint32_t layerMask, TriggerQuery triggers) {
  if ((layerMask >> c.gameObject().layer() & 1u) == 0) return false;
  return !(f.IsSensor() && triggers == TriggerQuery::Ignore);
}

// A ray along z meets whatever covers its x/y; the collider's z tells how far along.
class PointQuery final : public b2QueryCallback {
 public:
  PointQuery(b2Vec2 point, float originZ, float directionZ, float maxDistance, uint32_t mask, TriggerQuery triggers)
      : point_(point), originZ_(originZ), directionZ_(directionZ), maxDistance_(maxDistance), mask_(mask), triggers_(triggers) {}

  bool ReportFixture(b2Fixture* fixture) override {
    Collider* c = UserData<Collider>(*fixture);
    if (c == nullptr || !AcceptsCollider(*c, *fixture, mask_, triggers_) || !fixture->TestPoint(point_)) return true;
    float distance = (c->worldCenter().z - originZ_) / directionZ_;
    if (distance < 0.0f || distance > maxDistance_) return true;
    // Ties go to the older collider, so the answer does not depend on the tree's layout.
    if (best == nullptr || distance < bestDistance || (distance == bestDistance && c->id() < best->id())) {
      best = c;
      bestDistance = distance;
    }
    return true;
  }

  Collider* best = nullptr;
  float bestDistance = 0.0f;

 private:
  b2Vec2 point_;
  float originZ_;
  float directionZ_;
  float maxDistance_;
  uint32_t mask_;
  TriggerQuery triggers_;
};

class PlaneRay final : public b2RayCastCallback {
 public:
  PlaneRay(uint32_t mask, TriggerQuery triggers) : mask_(mask), triggers_(triggers) {}

  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider* c = UserData<Collider>(*fixture);
    if (c == nullptr || !AcceptsCollider(*c, *fixture, mask_, triggers_)) return -1.0f;  // ignore it
    best = c;
    bestNormal = normal;
    bestFraction = fraction;
    return fraction;  // only nearer shapes from now on
  }

  Collider* best = nullptr;
  b2Vec2 bestNormal{0.0f, 0.0f};
  float bestFraction = 1.0f;

 private:
  uint32_t mask_;
  TriggerQuery triggers_;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, TriggerQuery triggers) {
  float length = glm::length(direction);
  if (!(length > 1e-6f) || !(maxDistance >= 0.0f)) return std::nullopt;
  PushMovedObjects(false);  // pieces moved by hand count, and what was enabled this frame
  BuildPending();
  Vec3 d = direction / length;
  Collider* hit = nullptr;
  RaycastHit result;
  float planar = std::hypot(d.x, d.y);
  if (planar < 1e-4f) {
    // Along z: a point query, the collider's centre z giving the distance.
    b2Vec2 point = ToB2(origin);
    PointQuery query(point, origin.z, d.z, maxDistance, layerMask, triggers);
    b2AABB box;
    box.lowerBound = point - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = point + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&query, box);
    hit = query.best;
    result.distance = query.bestDistance;
    result.normal = -d;
  } else {
    if (!(maxDistance > 0.0f)) return std::nullopt;
    // Box2D wants a segment; an unbounded ray is cut far beyond any course.
    float reach = std::min(maxDistance, 1e6f);
    b2Vec2 from = ToB2(origin);
    b2Vec2 to = from + reach * b2Vec2(d.x, d.y);
    PlaneRay ray(layerMask, triggers);
    world_->RayCast(&ray, from, to);
    hit = ray.best;
    result.distance = ray.bestFraction * reach;
    result.normal = {ray.bestNormal.x, ray.bestNormal.y, 0.0f};
  }
  if (hit == nullptr) return std::nullopt;
  result.collider = hit;
  result.gameObject = &hit->gameObject();
  result.point = origin + d * result.distance;
  return result;
}

}  // namespace engine
