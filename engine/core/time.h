#pragma once
// Frame time of a scene. Scaled time (deltaTime, time) follows timeScale; unscaled time does not.

#include <cstdint>

namespace engine {

struct Time {
  float deltaTime = 0.0f;          // scaled seconds of this frame
  float unscaledDeltaTime = 0.0f;  // real (or fixed headless) seconds of this frame
  double time = 0.0;               // scaled seconds since the scene started
  double unscaledTime = 0.0;
  uint64_t frameCount = 0;         // frames run so far; the frame in progress counts
  float timeScale = 1.0f;          // the global time scale; stages set it
  float maximumDeltaTime = 1.0f / 3.0f;  // a longer real frame (a stall) counts as this long

  void Advance(float unscaledDelta) {
    if (unscaledDelta < 0.0f) unscaledDelta = 0.0f;
    if (unscaledDelta > maximumDeltaTime) unscaledDelta = maximumDeltaTime;
    unscaledDeltaTime = unscaledDelta;
    deltaTime = unscaledDelta * timeScale;
    time += deltaTime;
    unscaledTime += unscaledDelta;
    ++frameCount;
  }
};

}  // namespace engine
