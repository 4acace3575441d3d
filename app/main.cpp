// tumbix: the game in a window, or headless; see options.h for the command line.

#include <exception>
#include <iostream>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/platform_error.h"
#include "options.h"
#include "startup.h"
#include "validate.h"

#if TUMBIX_HAVE_PROGRESS
#include "progress/saved_progress.h"
#endif

int main(int argc, char** argv) {
  AppOptions options;
  if (const int status = ParseOptions(argc, argv, options); status >= 0) return status;
  if (options.verbose) engine::log::SetMinimumLevel(engine::log::Level::Debug);
  try {
    if (!options.assetsDir.empty()) engine::Assets::SetDefaultRoot(options.assetsDir);
    if (options.validate) return ValidateFiles(options.validateFiles);
    if (options.progress) {
#if TUMBIX_HAVE_PROGRESS
      return PrintSavedProgress(options.dataDir);
#else
      std::cerr << "tumbix progress is not part of this build\n";
      return 2;
#endif
    }
    engine::ApplicationConfig config;
    config.width = options.width;
    config.height = options.height;
    config.fullscreen = options.fullscreen;
    config.headless = options.headless;
    config.gles = options.gles;
    config.vsync = options.vsync;
    config.frameLimit = options.frames;
    config.screenshotPath = options.screenshot;
    // A counted run is a scripted one: fixed steps make it the same every time.
    if (options.frames > 0) config.fixedDeltaTime = 1.0f / 60.0f;
    if (options.frameRate > 0) config.fixedDeltaTime = 1.0f / static_cast<float>(options.frameRate);
#if defined(__EMSCRIPTEN__)
    // So is a page that the built-in player plays with a given seed (?autoplay&seed=N): one
    // frame of the browser's loop is one step of 1/60 s, as headless on the desktop, so the two
    // play the same (and the page plays at the display's rate rather than the clock's).
    if (options.autoplay && options.seed) config.fixedDeltaTime = 1.0f / 60.0f;
    // The page's main loop runs the frames after main is gone (see Application::Run).
    engine::Application& app = *new engine::Application(config);
#else
    engine::Application app(config);
#endif
    return RunStartScene(app, options);
  } catch (const engine::PlatformError& e) {
    engine::Application::ReportFatalError(e.what());
    return 3;
  } catch (const std::exception& e) {
    engine::Application::ReportFatalError(e.what());
    return 1;
  }
}
