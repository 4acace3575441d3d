#pragma once
// The GL API for this build: libepoxy's loader on desktop (OpenGL 3.3 core or OpenGL ES 3.0), and
// in the browser GL ES 3.0 itself, which emscripten maps onto WebGL 2. Code that draws includes
// this header, never a GL header of its own.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

// Whether the current context is desktop OpenGL (else OpenGL ES).
inline bool IsDesktopGl() {
#if defined(__EMSCRIPTEN__)
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

// The current context's version as major * 10 + minor (33 for 3.3).
inline int ContextVersion() {
#if defined(__EMSCRIPTEN__)
  return 30;  // a WebGL 2 context is GL ES 3.0
#else
  return epoxy_gl_version();
#endif
}

}  // namespace engine::gl
