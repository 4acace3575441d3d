/*
 * Walks the outline once, taking three neighbouring points at a time with the indices wrapping
 * round, and returns the first reason to refuse it. Each corner must turn the same way as the one
 * before.
 */
#include "engine/physics/convex_outline.h"

#include <cmath>

namespace engine::physics_detail {

std::string CheckConvex(const b2Vec2* points, int count) {
  if (count < 3 || count > b2_maxPolygonVertices) {
    return "needs 3 to " + std::to_string(b2_maxPolygonVertices) + " points, has " + std::to_string(count);
  }
  float area = 0.0f;
  float sign = 0.0f;
  for (int i = 0; i < count; ++i) {
    b2Vec2 a = points[i];
    b2Vec2 b = points[(i + 1) % count];
    b2Vec2 c = points[(i + 2) % count];
    b2Vec2 edge = b - a;
    if (edge.Length() <= b2_linearSlop) return "has points closer together than " + std::to_string(b2_linearSlop);
    float turn = b2Cross(edge, c - b);
    if (std::abs(turn) <= 1e-6f) return "has three points in a line";
    if (sign != 0.0f && (turn > 0.0f) != (sign > 0.0f)) return "is not convex";
    sign = turn;
    // Sums to twice the signed area: a unit square gives 2 or -2, depending on its winding.
    area += b2Cross(a, b);
  }
  if (std::abs(area) * 0.5f <= 10.0f * b2_epsilon) return "has no area";
  return {};
}

}  // namespace engine::physics_detail
