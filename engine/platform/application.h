#pragma once
// The frame loop of the executable: a portrait SDL window with a GL context (or, headless, no
// window and the null renderer), SDL's events turned into input and pause notifications, one
// scene frame per pass, and an optional screenshot of the last frame.
//
//   engine::Application app(config);   // opens the window
//   engine::Scene scene;               // build it ...
//   return app.Run(scene);
//
// Pause: being sent to the background, losing the window's focus, being minimised and being
// hidden (in the browser: the page's tab hidden) pause the app; it stops running frames and
// components get OnApplicationPause(true), and (false) when the last of these ends. In the
// browser the page hears it too, through Module.onApplicationPause(paused) when it has one.
//
// In the browser, Run hands the frames to the page's main loop (one per animation frame) and
// never returns: main's stack is gone by the first frame, so the app, the scene and whatever
// they use must live on the heap. The mouse stands in for the finger there through SDL (mouse
// presses arrive as touches), so the game sees touches alone, as on a phone.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/pause_state.h"

union SDL_Event;

namespace engine {

class ApplicationLink;
class GlBackend;
class NullBackend;
class RenderBackend;
class Scene;
class SdlInputAdapter;
class Window;

struct ApplicationConfig {
  std::string title = "Tumbix";
  int width = 540;  // window size in screen points; also the headless screen in pixels
  int height = 960;
  bool fullscreen = false;
  bool headless = false;  // no window, the null renderer, fixed 1/60 s frames
  bool gles = false;      // ask for OpenGL ES 3.0 instead of OpenGL 3.3 core
  bool vsync = true;
  float fixedDeltaTime = 0.0f;   // seconds per frame; 0 measures real time (headless: 1/60)
  int frameLimit = 0;            // stop after this many frames; 0 runs until quit
  std::string screenshotPath;    // PNG of the last frame (of frameLimit frames, or of the first)
  bool developmentBuild = true;  // the mouse stands in for the finger (desktop)
};

class Application {
 public:
  // Opens the window and context unless headless; throws PlatformError when they cannot be made.
  explicit Application(ApplicationConfig config);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Either may go first: the scene, or the app it was run by.
  // Runs frames until quit, the frame limit, or a failed screenshot. Returns the exit status:
  // 0, or 1 when the screenshot could not be written.
  // `done`, when given, is asked after every pass and ends the run when it answers true.
  int Run(Scene& scene, const std::function<bool()>& done = {});
  // One pass of the loop: events, then one frame unless paused. False once it should stop.
  bool Step(Scene& scene);
  void RequestQuit() { quit_ = true; }

  // Logs an error that ends the game; in the browser it is also shown on the page, where no
  // one reads the log.
  static void ReportFatalError(const std::string& message);

  bool paused() const { return pause_.paused(); }
  int framesRun() const { return framesRun_; }
  bool headless() const { return config_.headless; }
  const ApplicationConfig& config() const { return config_; }
  // The GL backend (null when headless), for its description and error count.
  const GlBackend* glBackend() const { return gl_.get(); }

 private:
  friend class ApplicationLink;
  void Attach(Scene& scene);
  void Detach();
  void SceneGone();  // the attached scene is being destroyed
  void HandleEvent(const SDL_Event& event, Scene& scene);
  static void BrowserFrame(void* app);  // one pass of the browser's main loop
  void SetPauseReason(PauseReason reason, bool active, Scene& scene);
  float NextDeltaTime();
  bool FinishFrame();  // screenshot and swap; false when the screenshot failed

  ApplicationConfig config_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<GlBackend> gl_;
  std::unique_ptr<NullBackend> null_;
  RenderBackend* backend_ = nullptr;
  Scene* scene_ = nullptr;
  class ApplicationLink* link_ = nullptr;  // lives in scene_, tells us when it goes
  std::unique_ptr<SdlInputAdapter> input_;
  PauseState pause_;
  bool quit_ = false;
  bool failed_ = false;
  int framesRun_ = 0;
  uint64_t lastCounter_ = 0;
  Scene* browserScene_ = nullptr;  // what the browser's main loop runs
  std::function<bool()> browserDone_;
};

}  // namespace engine
