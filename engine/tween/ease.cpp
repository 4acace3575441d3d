/*
 * Clamps progress to 0..1, then bends it along the chosen curve.
 */
#include "engine/tween/ease.h"

namespace engine {
namespace {

float OutBounce(float t) {
  constexpr float n = 7.5625f;
  // n is d squared, so arcs meet at 1: at t = 2/d the second gives 0.25 + 0.75.
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::OutQuint: {
      float u = t - 1.0f;
      return u * u * u * u * u + 1.0f;
    }
    // Flipping both time and value puts the smallest bounces first.
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
  }
  return t;
}

}  // namespace engine
