#include "engine/platform/application.h"

#include <SDL2/SDL.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/input/sdl_input_adapter.h"
#include "engine/platform/platform_error.h"
#include "engine/platform/screenshot.h"
#include "engine/platform/window.h"
#include "engine/render/gl_backend.h"
#include "engine/render/null_backend.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {
constexpr float kHeadlessDeltaTime = 1.0f / 60.0f;
#if !defined(__EMSCRIPTEN__)
constexpr int kPausedWaitMilliseconds = 50;
#endif
constexpr Uint32 kHeadlessSubsystems = SDL_INIT_EVENTS;
constexpr Uint32 kWindowSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
}  // namespace

// Lives in the attached scene as one of its systems, so the app learns when the scene goes.
class ApplicationLink final : public SceneSystem {
 public:
  explicit ApplicationLink(Scene&) {}
  ~ApplicationLink() override {
    if (app != nullptr) app->SceneGone();
  }
  Application* app = nullptr;
};

Application::Application(ApplicationConfig config) : config_(std::move(config)) {
#if defined(__EMSCRIPTEN__)
  // A page is played with a finger or with a mouse; SDL turns presses of the mouse into touches,
  // and touches stay touches, so each press reaches the game once.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  config_.developmentBuild = false;
  config_.gles = true;  // WebGL 2 is GL ES 3.0
#endif
  if (config_.headless && !config_.screenshotPath.empty()) {
    throw PlatformError("a screenshot needs a GL context, which a headless run does not have");
  }
  if (config_.headless) {
    // Events only: lifecycle events and quit requests still arrive without a window.
    if (SDL_InitSubSystem(kHeadlessSubsystems) != 0) throw PlatformError(std::string("cannot start SDL: ") + SDL_GetError());
    if (config_.fixedDeltaTime <= 0.0f) config_.fixedDeltaTime = kHeadlessDeltaTime;
    null_ = std::make_unique<NullBackend>();
    backend_ = null_.get();
    return;
  }
  Window::ChooseVideoDriver();
  if (SDL_InitSubSystem(kWindowSubsystems) != 0) throw PlatformError(std::string("cannot start SDL video: ") + SDL_GetError());
  try {
    window_ = std::make_unique<Window>(WindowSettings{config_.title, config_.width, config_.height, config_.fullscreen, config_.gles, config_.vsync});
    gl_ = std::make_unique<GlBackend>();
  } catch (const std::runtime_error& e) {
    gl_.reset();
    window_.reset();
    SDL_QuitSubSystem(kWindowSubsystems);
    if (dynamic_cast<const PlatformError*>(&e) != nullptr) throw;
    throw PlatformError(e.what());
  }
  backend_ = gl_.get();
  log::Info("drawing with {}", gl_->description());
}

Application::~Application() {
  Detach();
  gl_.reset();  // while its context is still current
  window_.reset();
  // Counted per subsystem, so another Application alive at the same time keeps SDL.
  SDL_QuitSubSystem(config_.headless ? kHeadlessSubsystems : kWindowSubsystems);
}

void Application::Attach(Scene& scene) {
  if (scene_ == &scene) return;
  Detach();
  scene_ = &scene;
  scene.System<RenderSystem>().SetBackend(backend_);
  scene.System<Input>().SetDevelopmentBuild(config_.developmentBuild);
  input_ = std::make_unique<SdlInputAdapter>(scene);
  link_ = &scene.System<ApplicationLink>();
  link_->app = this;
  lastCounter_ = SDL_GetPerformanceCounter();
}

void Application::Detach() {
  if (scene_ == nullptr) return;
  if (RenderSystem* renderer = scene_->FindSystem<RenderSystem>(); renderer != nullptr && renderer->backend() == backend_) {
    renderer->SetBackend(nullptr);
  }
  link_->app = nullptr;
  link_ = nullptr;
  input_.reset();
  scene_ = nullptr;
}

void Application::SceneGone() {
  // Its systems are going; the backend pointer in its renderer goes with them.
  link_ = nullptr;
  input_.reset();
  scene_ = nullptr;
}

int Application::Run(Scene& scene, const std::function<bool()>& done) {
#if defined(__EMSCRIPTEN__)
  browserScene_ = &scene;
  browserDone_ = done;
  emscripten_set_main_loop_arg(&Application::BrowserFrame, this, 0, 1);  // does not return
#endif
  while (Step(scene)) {
    if (done && done()) break;
  }
  Detach();
  return failed_ ? 1 : 0;
}

void Application::BrowserFrame(void* self) {
#if defined(__EMSCRIPTEN__)
  Application& app = *static_cast<Application*>(self);
  bool more = false;
  try {
    more = app.Step(*app.browserScene_) && !(app.browserDone_ && app.browserDone_());
  } catch (const std::exception& e) {
    ReportFatalError(e.what());
  }
  if (more) return;
  emscripten_cancel_main_loop();
  app.Detach();
  log::Warning("the game has stopped{}", app.failed_ ? " after a failure" : "");
#endif
}

void Application::ReportFatalError(const std::string& message) {
  log::Error("{}", message);
#if defined(__EMSCRIPTEN__)
  // Later than the page's own clearing of its status line, which follows the start of main.
  // clang-format off
  EM_ASM({
    var text = 'The game stopped: ' + UTF8ToString($0);
    setTimeout(function() { if (Module.setStatus) Module.setStatus(text); }, 10);
  }, message.c_str());
  // clang-format on
#endif
}

bool Application::Step(Scene& scene) {
  Attach(scene);
  SDL_Event event;
  // The browser keeps calling while the page is hidden, if slowly; it is never made to wait.
#if !defined(__EMSCRIPTEN__)
  if (paused()) {
    // Sleep until something happens (a resume, most likely), and handle it in this same pass.
    if (SDL_WaitEventTimeout(&event, kPausedWaitMilliseconds) != 0) HandleEvent(event, scene);
    lastCounter_ = SDL_GetPerformanceCounter();  // the pause is no frame time
  }
#endif
  while (!quit_ && SDL_PollEvent(&event) != 0) HandleEvent(event, scene);
  if (quit_) return false;
  if (paused()) return true;
  Screen& screen = scene.System<Screen>();
  if (window_ != nullptr) {
    int width = 0, height = 0;
    window_->DrawableSize(width, height);
    screen.SetSize(width, height);
  } else {
    screen.SetSize(config_.width, config_.height);
  }
  scene.RunFrame(NextDeltaTime());
  ++framesRun_;
  if (!FinishFrame()) {
    failed_ = true;
    return false;
  }
  const int limit = config_.frameLimit > 0 ? config_.frameLimit : (config_.screenshotPath.empty() ? 0 : 1);
  return limit == 0 || framesRun_ < limit;
}

float Application::NextDeltaTime() {
  const uint64_t now = SDL_GetPerformanceCounter();
  const float measured = static_cast<float>(static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency()));
  lastCounter_ = now;
  return config_.fixedDeltaTime > 0.0f ? config_.fixedDeltaTime : measured;
}

bool Application::FinishFrame() {
  if (window_ == nullptr) return true;
  const int limit = config_.frameLimit > 0 ? config_.frameLimit : 1;
  bool ok = true;
  if (!config_.screenshotPath.empty() && framesRun_ == limit) {
    // The back buffer holds this frame until the swap; afterwards its content is undefined.
    int width = 0, height = 0;
    window_->DrawableSize(width, height);
    ok = WriteRgbPng(config_.screenshotPath, width, height, gl_->ReadPixelsRgb(width, height));
    if (ok) log::Info("screenshot of frame {} written to {}", framesRun_, config_.screenshotPath);
  }
  window_->Swap();
  return ok;
}

void Application::SetPauseReason(PauseReason reason, bool active, Scene& scene) {
  if (!pause_.Set(reason, active)) return;
  log::Debug("application {}", paused() ? "paused" : "resumed");
  // The time spent paused is no frame time (a hidden page may have been away for hours).
  if (!paused()) lastCounter_ = SDL_GetPerformanceCounter();
#if defined(__EMSCRIPTEN__)
  // The page may show it (Module.onApplicationPause, if the page has one).
  EM_ASM({ if (Module.onApplicationPause) Module.onApplicationPause($0 !== 0); }, paused() ? 1 : 0);
#endif
  scene.SendApplicationPause(paused());
}

void Application::HandleEvent(const SDL_Event& event, Scene& scene) {
  if (input_ != nullptr) input_->Handle(event);
  switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      SetPauseReason(PauseReason::Background, true, scene);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPauseReason(PauseReason::Background, false, scene);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetPauseReason(PauseReason::Unfocused, true, scene);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetPauseReason(PauseReason::Unfocused, false, scene);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          SetPauseReason(PauseReason::Minimized, true, scene);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          SetPauseReason(PauseReason::Minimized, false, scene);
          break;
        case SDL_WINDOWEVENT_HIDDEN:
          SetPauseReason(PauseReason::Hidden, true, scene);
          break;
        case SDL_WINDOWEVENT_SHOWN:
          SetPauseReason(PauseReason::Hidden, false, scene);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

}  // namespace engine
