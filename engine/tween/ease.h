#pragma once
// Easing curves: progress t in 0..1 to eased progress.

namespace engine {

enum class Ease { Linear, OutQuad, OutQuint, InBounce };

float Evaluate(Ease ease, float t);

}  // namespace engine
