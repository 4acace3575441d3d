/*
 * Drives a headless application through its steps and checks what reaches the scene's components.
 * SDL events are pushed into the queue, a call to Step or Run takes them out, and a probe
 * component records the pause notifications and updates that follow. Other tests cover how a run
 * ends, how scene and application come apart whichever is destroyed first, and the pause
 * bookkeeping by itself.
 */
#include "engine/platform/application.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene.h"
#include "engine/platform/pause_state.h"
#include "engine/render/render_system.h"

namespace {

// Records what the app tells the components.
class PauseProbe : public engine::Component {
 public:
  // One entry per notification, in order, so comparing the whole vector also catches a repeated or
  // missing call.
  std::vector<bool> pauses;
  int updates = 0;

 protected:
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  void Update() override { ++updates; }
};

SDL_Event Lifecycle(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// Members are built in this order and destroyed in reverse: the probe reference needs the scene
// before it, and the scene goes while the app still exists.
struct HeadlessApp : ::testing::Test {
  engine::ApplicationConfig Config() {
    engine::ApplicationConfig config;
    config.headless = true;
    return config;
  }
  engine::Application app{Config()};
  engine::Scene scene;
  PauseProbe& probe = scene.CreateGameObject("Probe").AddComponent<PauseProbe>();

  // SDL's queue belongs to the process, not to one app, so the event goes to whichever application
  // steps next. SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and
  // a negative number on error.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
};

TEST_F(HeadlessApp, BackgroundPausesAndForegroundResumesTheComponents) {
  ASSERT_TRUE(app.Step(scene));
  EXPECT_EQ(probe.updates, 1);
  Push(Lifecycle(SDL_APP_WILLENTERBACKGROUND));
  ASSERT_TRUE(app.Step(scene));
  EXPECT_TRUE(app.paused());
  EXPECT_EQ(probe.pauses, std::vector<bool>{true});
  // No new event here: the pause has to last across steps, and Step still returns true so that the
  // loop can go on waiting.
  ASSERT_TRUE(app.Step(scene));
  EXPECT_EQ(probe.updates, 1);  // no frames while in the background
  EXPECT_EQ(app.framesRun(), 1);
  Push(Lifecycle(SDL_APP_DIDENTERFOREGROUND));
  ASSERT_TRUE(app.Step(scene));
  EXPECT_FALSE(app.paused());
  EXPECT_EQ(probe.pauses, (std::vector<bool>{true, false}));
  // The step that takes the foreground event also runs a frame, hence 2 and not 1.
  EXPECT_EQ(probe.updates, 2);
  // Headless frames are 1/60 s, whatever the pause took.
  EXPECT_FLOAT_EQ(scene.time().unscaledDeltaTime, 1.0f / 60.0f);
}

TEST_F(HeadlessApp, OverlappingReasonsNotifyOnlyOnChanges) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<bool> expected;
  };
  // All events of a case are handled in one step, yet each change is reported. In the first case
  // losing focus gives true, minimising adds a second reason silently, restoring leaves the focus
  // reason standing, and regaining focus clears the last one and gives false.
  const Case cases[] = {
      {"focus lost then minimised, restored then focused",
       {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED),
        WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
       {true, false}},
      {"focus gained without a loss", {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}, {}},
      {"lost twice", {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, {true}},
      {"hidden then shown (a browser tab)", {WindowEvent(SDL_WINDOWEVENT_HIDDEN), WindowEvent(SDL_WINDOWEVENT_SHOWN)}, {true, false}},
      {"minimised and hidden, restored while still hidden",
       {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_HIDDEN), WindowEvent(SDL_WINDOWEVENT_RESTORED)},
       {true}},
      {"background while unfocused, back while still unfocused",
       {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), Lifecycle(SDL_APP_WILLENTERBACKGROUND), Lifecycle(SDL_APP_DIDENTERFOREGROUND)},
       {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Some cases end paused, so each gets its own application and scene.
    engine::Application fresh(Config());
    engine::Scene s;
    PauseProbe& p = s.CreateGameObject("Probe").AddComponent<PauseProbe>();
    for (const SDL_Event& e : c.events) Push(e);
    ASSERT_TRUE(fresh.Step(s));
    EXPECT_EQ(p.pauses, c.expected);
  }
}

TEST_F(HeadlessApp, QuitEndsTheRunAndFrameLimitsStopIt) {
  // Queued before Run starts, the quit is seen ahead of the first frame, so no update happens.
  Push(Lifecycle(SDL_QUIT));
  EXPECT_EQ(app.Run(scene), 0);
  EXPECT_EQ(probe.updates, 0);

  engine::ApplicationConfig limited = Config();
  limited.frameLimit = 5;
  engine::Application counted(limited);
  engine::Scene s;
  PauseProbe& p = s.CreateGameObject("Probe").AddComponent<PauseProbe>();
  EXPECT_EQ(counted.Run(s), 0);
  EXPECT_EQ(p.updates, 5);
  // The null backend drew nothing but saw every frame; after Run the scene is let go.
  EXPECT_EQ(s.System<engine::RenderSystem>().backend(), nullptr);
}

TEST(HeadlessAppLifetime, SceneAndAppMayEachGoFirst) {
  engine::ApplicationConfig config;
  config.headless = true;
  auto app = std::make_unique<engine::Application>(config);
  {
    engine::Scene first;
    ASSERT_TRUE(app->Step(first));
  }  // the scene goes while attached
  engine::Scene second;
  PauseProbe& probe = second.CreateGameObject("Probe").AddComponent<PauseProbe>();
  ASSERT_TRUE(app->Step(second));
  EXPECT_NE(second.System<engine::RenderSystem>().backend(), nullptr);
  app.reset();  // the app goes while attached: the scene runs on, drawing nowhere
  EXPECT_EQ(second.System<engine::RenderSystem>().backend(), nullptr);
  second.RunFrame(1.0f / 60.0f);
  // One update came from the app's step, the other from running the frame directly.
  EXPECT_EQ(probe.updates, 2);
}

TEST(HeadlessAppConfig, AScreenshotNeedsAContext) {
  engine::ApplicationConfig config;
  config.headless = true;
  config.screenshotPath = "never.png";
  EXPECT_THROW(engine::Application{config}, std::runtime_error);
}

TEST(PauseState, PausedWhileAnyReasonHolds) {
  // Set returns whether the overall paused state changed, not whether the given reason did. Only
  // the first reason set and the last one cleared return true; clearing Unfocused, which was never
  // set, changes nothing.
  engine::PauseState state;
  EXPECT_TRUE(state.Set(engine::PauseReason::Minimized, true));
  EXPECT_FALSE(state.Set(engine::PauseReason::Background, true));
  EXPECT_FALSE(state.Set(engine::PauseReason::Minimized, false));
  EXPECT_TRUE(state.paused());
  EXPECT_FALSE(state.Set(engine::PauseReason::Unfocused, false));
  EXPECT_TRUE(state.Set(engine::PauseReason::Background, false));
  EXPECT_FALSE(state.paused());
}

}  // namespace
