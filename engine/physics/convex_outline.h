#pragma once
// Checks an outline before Box2D sees it: Box2D asserts on degenerate polygons, so a bad outline
// from a course file must be refused here with a readable reason. Internal to engine/physics.

#include <box2d/box2d.h>

#include <string>

namespace engine::physics_detail {

// Empty when `points` (count of them) make a convex polygon Box2D accepts, in either winding;
// otherwise why not.
std::string CheckConvex(const b2Vec2* points, int count);

}  // namespace engine::physics_detail
