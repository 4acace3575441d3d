#pragma once
// The SDL window with its OpenGL 3.3 core (or OpenGL ES 3.0) context, current on the calling
// thread while the Window lives. Without a display, SDL's offscreen driver is chosen, which
// renders through EGL (Mesa's software GL on a machine without a GPU).

#include <cstdint>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowSettings {
  std::string title = "Tumbix";
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  bool gles = false;  // ask for OpenGL ES 3.0 (the phones' API) instead of desktop 3.3 core
  bool vsync = true;
};

class Window {
 public:
  // Needs SDL's video subsystem; throws PlatformError when the window or context cannot be made.
  explicit Window(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Swap();
  // The size of the drawable area in pixels (larger than the window's on high-DPI screens).
  void DrawableSize(int& width, int& height) const;
  uint32_t id() const;

  // Picks the offscreen video driver when there is no display and none was asked for.
  static void ChooseVideoDriver();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace engine
