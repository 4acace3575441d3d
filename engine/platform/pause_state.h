#pragma once
// Why the app is paused. Several things pause it (sent to the background, lost focus,
// minimised, hidden) and they overlap: the app is paused while any of them holds, and only the first
// reason to start and the last to end count as a change, so components hear
// OnApplicationPause(true) and (false) once each.

#include <cstdint>

namespace engine {

enum class PauseReason : uint8_t { Background = 1, Unfocused = 2, Minimized = 4, Hidden = 8 };

class PauseState {
 public:
  // Sets or clears a reason; true when that changed whether the app is paused.
  bool Set(PauseReason reason, bool active);
  bool paused() const { return reasons_ != 0; }

 private:
  uint8_t reasons_ = 0;
};

}  // namespace engine
