#pragma once
// Turns SDL's mouse, finger and window events into Input events. The platform's Application
// calls Handle for every event it polls, before the frame runs.
//
// It reads the events themselves, never SDL's global mouse state: events pushed into SDL's queue
// (tests, automation) do not update that state. Finger coordinates arrive as 0..1 of the window
// and become screen pixels through the scene's Screen; mouse coordinates arrive in window points
// and are scaled to drawable pixels when the window's pixel size differs (high-DPI displays).
// A resized window updates the Screen.

#include <cstdint>

union SDL_Event;

namespace engine {

class Input;
class Scene;
class Screen;

class SdlInputAdapter {
 public:
  explicit SdlInputAdapter(Scene& scene);

  // True when the event was one of the pointer or window events this adapter uses.
  bool Handle(const SDL_Event& event);

 private:
  float PixelsPerPoint(uint32_t windowId) const;

  Input* input_;
  Screen* screen_;
};

}  // namespace engine
