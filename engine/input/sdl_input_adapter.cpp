/*
 * Sorts SDL events by type, brings pointer positions into screen pixels and pushes them into the
 * scene's Input. Both systems are looked up once, in the constructor, and kept as raw pointers, so
 * the scene must outlive the adapter. Mouse and finger conversions both read the Screen's current
 * size, so a size change has to be handled before the pointer events that follow it. Handle
 * returns false for events it leaves to others.
 */
#include "engine/input/sdl_input_adapter.h"

#include <SDL.h>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"

namespace engine {
namespace {

// SDL numbers buttons 1 left, 2 middle, 3 right; the game reads 0 left, 1 right, 2 middle.
int ButtonNumber(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return sdlButton - 1;  // extra buttons: kept out of range of the tracked three
  }
}

}  // namespace

SdlInputAdapter::SdlInputAdapter(Scene& scene) : input_(&scene.System<Input>()), screen_(&scene.System<Screen>()) {}

// Divides the Screen's pixel width by the window's width in points: 2160 over 1080 gives 2. The
// one factor serves both axes. It is 1 when the event names no window, the window is gone or its
// width is 0, which also keeps the division off zero.
float SdlInputAdapter::PixelsPerPoint(uint32_t windowId) const {
  SDL_Window* window = windowId != 0 ? SDL_GetWindowFromID(windowId) : nullptr;
  if (window == nullptr) return 1.0f;
  int points = 0;
  int ignored = 0;
  SDL_GetWindowSize(window, &points, &ignored);
  return points > 0 ? static_cast<float>(screen_->width()) / static_cast<float>(points) : 1.0f;
}

bool SdlInputAdapter::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION: {
      const float scale = PixelsPerPoint(event.motion.windowID);
      input_->PushMouseMove(Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)) * scale);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const float scale = PixelsPerPoint(event.button.windowID);
      input_->PushMouseButton(ButtonNumber(event.button.button), event.type == SDL_MOUSEBUTTONDOWN,
                              Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) * scale);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Multiplied axis by axis: (0.5, 0.25) on a 1080 x 1920 screen is pixel (540, 480).
      const Vec2 position = Vec2(event.tfinger.x, event.tfinger.y) * screen_->size();
      const int64_t finger = static_cast<int64_t>(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        input_->PushTouchDown(finger, position);
      } else if (event.type == SDL_FINGERMOTION) {
        input_->PushTouchMove(finger, position);
      } else {
        input_->PushTouchUp(finger, position);
      }
      return true;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        int width = event.window.data1;
        int height = event.window.data2;
        // The event carries the size in window points, so the pixel size is asked from the window.
        // The event's own numbers remain if the window can't be found.
        if (SDL_Window* window = SDL_GetWindowFromID(event.window.windowID)) SDL_GetWindowSizeInPixels(window, &width, &height);
        screen_->SetSize(width, height);
        return true;
      }
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // A button held when the focus goes never reports its release to us.
        input_->PushCancelAll();
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace engine
