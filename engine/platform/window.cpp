/*
 * Opens an SDL window with a double-buffered GL context, checks that the context is new enough,
 * and wraps the few SDL calls a frame needs. ChooseVideoDriver only leaves a hint, so it has to
 * run before SDL's video subsystem starts, while the constructor needs that subsystem running. A
 * constructor that throws never reaches the destructor, so its failure paths free what was made so
 * far.
 */
#include "engine/platform/window.h"

#include <cstdlib>
#include <string>

#include <SDL2/SDL.h>
#include "engine/render/gl.h"

#include "engine/core/log.h"
#include "engine/platform/platform_error.h"

namespace engine {

void Window::ChooseVideoDriver() {
#if !defined(__EMSCRIPTEN__)  // in the browser, the page's canvas is the only display there is
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const auto empty = [](const char* s) { return s == nullptr || *s == '\0'; };
  // SDL would try Wayland and X11 first and fail; the offscreen driver needs no display.
  if (empty(asked) && empty(x11) && empty(wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#endif
}

Window::Window(const WindowSettings& settings) {
  // SDL uses these attributes when it makes the window and the context, so they are set before
  // both.
  if (settings.gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
  if (window_ == nullptr) throw PlatformError(std::string("cannot open the window: ") + SDL_GetError());
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    // The message is copied first, because destroying the window may change what SDL_GetError
    // returns.
    const std::string error = SDL_GetError();
    SDL_DestroyWindow(window_);
    throw PlatformError(std::string("cannot create the ") + (settings.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context: " + error);
  }
  // The version is ten times the major number plus the minor: 3.2 reads as 32, too old for desktop
  // GL (33) but enough for ES (30).
  const int version = gl::ContextVersion();
  const bool enough = gl::IsDesktopGl() ? version >= 33 : version >= 30;
  if (!enough) {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    throw PlatformError("the GL context is version " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                        "; OpenGL 3.3 or OpenGL ES 3.0 is needed");
  }
  // A refused swap interval is not fatal, and it is logged only when vsync was asked for.
  if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0 && settings.vsync) {
    log::Debug("vsync is not available here: {}", SDL_GetError());
  }
  log::Info("window {}x{} on SDL's {} driver", settings.width, settings.height, SDL_GetCurrentVideoDriver());
}

Window::~Window() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

uint32_t Window::id() const { return SDL_GetWindowID(window_); }

}  // namespace engine
