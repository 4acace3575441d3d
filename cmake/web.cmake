# The browser build (emscripten): the libraries come from the web dependency cache that
# scripts/setup-web fills (SDL2 and Box2D built for WebAssembly from Debian's source packages, the
# header-only libraries copied from Debian's -dev packages). Nothing is fetched: emscripten's
# ports stay off. The targets carry the desktop build's names, so the modules link the same way.

if(NOT TUMBIX_WEB_SYSROOT)
  if(DEFINED ENV{TUMBIX_WEB_DEPS})
    set(TUMBIX_WEB_SYSROOT "$ENV{TUMBIX_WEB_DEPS}/sysroot")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(TUMBIX_WEB_SYSROOT "$ENV{XDG_CACHE_HOME}/tumbix-web/sysroot")
  elseif(DEFINED ENV{HOME})
    set(TUMBIX_WEB_SYSROOT "$ENV{HOME}/.cache/tumbix-web/sysroot")
  else()
    set(TUMBIX_WEB_SYSROOT "${CMAKE_SOURCE_DIR}/build/web-deps/sysroot")
  endif()
endif()
set(TUMBIX_WEB_SYSROOT "${TUMBIX_WEB_SYSROOT}" CACHE PATH "The web dependency cache's sysroot (scripts/setup-web)")
if(NOT EXISTS "${TUMBIX_WEB_SYSROOT}/.complete")
  message(FATAL_ERROR "The web toolchain is not set up in ${TUMBIX_WEB_SYSROOT}: run scripts/setup-web")
endif()

set(web_include "${TUMBIX_WEB_SYSROOT}/include")
function(tumbix_web_library name)  # name, then the archive if any
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE "${web_include}")
  if(ARGN)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

tumbix_web_library(SDL2::SDL2 "${TUMBIX_WEB_SYSROOT}/lib/libSDL2.a")
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE "${web_include}/SDL2")
tumbix_web_library(box2d::box2d "${TUMBIX_WEB_SYSROOT}/lib/libbox2d.a")
tumbix_web_library(nlohmann_json::nlohmann_json)
tumbix_web_library(glm::glm)
tumbix_web_library(CLI11::CLI11)
tumbix_web_library(fmt::fmt)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
tumbix_web_library(spdlog::spdlog)
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_HEADER_ONLY=1)
target_link_libraries(spdlog::spdlog INTERFACE fmt::fmt)
# stb is header-only here: its implementation is compiled once, into the ui module.
tumbix_web_library(PkgConfig::STB)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE "${web_include}/stb")
target_sources(PkgConfig::STB INTERFACE "${CMAKE_SOURCE_DIR}/cmake/web/stb_implementation.c")

# GL ES 3.0 on WebGL 2.
add_library(tumbix_gl INTERFACE)
target_link_options(tumbix_gl INTERFACE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# Saved progress lives in the browser's localStorage: no database library.
set(TUMBIX_PREFS_STORE "")

# Exceptions are part of the code's contracts (asset errors, platform errors). Coroutines that
# hand over to the next one (await_suspend returning a handle) need WebAssembly tail calls with
# this clang (14): the page needs a browser that has them (Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-fexceptions -mtail-call -sUSE_SDL=0 -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call -sUSE_SDL=0)
