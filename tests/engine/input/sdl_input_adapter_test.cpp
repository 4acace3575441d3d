/*
 * Hands SDL events to SdlInputAdapter and checks what reaches Input and Screen. Handle() returns
 * whether the adapter used the event. Mouse and finger events show in Input after the next frame,
 * while a size change reaches Screen at once. Most tests build events by hand and need no running
 * SDL; the last one passes them through SDL's queue.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/input/sdl_input_adapter.h"

using namespace engine;

namespace {

SDL_Event MouseButtonEvent(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window, normally 0 to 1, not as pixels like the
// mouse events above.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// For a size change data1 and data2 are the new width and height; the other window events used
// here leave them at 0.
SDL_Event Window(Uint8 windowEvent, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = windowEvent;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

class SdlInputAdapterTest : public ::testing::Test {
 protected:
  void Frame() { scene.RunFrame(1.0f / 60.0f); }

  Scene scene;
  Input& input = scene.System<Input>();
  Screen& screen = scene.System<Screen>();
  // Built from scene, so it must stay declared after it.
  SdlInputAdapter adapter{scene};
};

}  // namespace

TEST_F(SdlInputAdapterTest, MouseButtonsAreNumberedLeftRightMiddle) {
  struct Case {
    Uint8 sdlButton;
    int number;
  };
  // SDL numbers left, middle, right as 1, 2, 3, so the engine's number is not simply SDL's minus
  // one: right (3) becomes 1 and middle (2) stays 2.
  for (const Case c : {Case{SDL_BUTTON_LEFT, 0}, Case{SDL_BUTTON_RIGHT, 1}, Case{SDL_BUTTON_MIDDLE, 2}}) {
    SCOPED_TRACE(c.number);
    EXPECT_TRUE(adapter.Handle(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, c.sdlButton, 40, 50)));
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(c.number));
    EXPECT_EQ(input.mousePosition(), Vec2(40, 50));
    adapter.Handle(MouseButtonEvent(SDL_MOUSEBUTTONUP, c.sdlButton, 41, 51));
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(c.number));
    EXPECT_EQ(input.mousePosition(), Vec2(41, 51));
  }
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 7;
  motion.motion.y = 8;
  adapter.Handle(motion);
  Frame();
  EXPECT_EQ(input.mousePosition(), Vec2(7, 8));
}

TEST_F(SdlInputAdapterTest, FingerCoordinatesBecomeScreenPixels) {
  screen.SetSize(1080, 1920);
  adapter.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 77);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  // 0.5 * 1080 = 540 and 0.25 * 1920 = 480.
  EXPECT_EQ(input.GetTouch(0).position, Vec2(540, 480));
  EXPECT_FALSE(input.GetMouseButton(0));  // a finger event is no mouse event

  adapter.Handle(Finger(SDL_FINGERMOTION, 77, 1.0f, 1.0f));
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  // A fraction of 1.0 gives the full size, one past the last pixel index, and is not clamped to
  // 1079 or 1919.
  EXPECT_EQ(input.GetTouch(0).position, Vec2(1080, 1920));
  adapter.Handle(Finger(SDL_FINGERUP, 77, 0.0f, 0.0f));
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(0).position, Vec2(0, 0));
}

TEST_F(SdlInputAdapterTest, WindowEventsResizeTheScreenAndFocusLossCancels) {
  EXPECT_TRUE(adapter.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 1280)));
  EXPECT_EQ(screen.width(), 720);
  EXPECT_EQ(screen.height(), 1280);
  adapter.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0));  // minimised: keeps the last size
  EXPECT_EQ(screen.width(), 720);

  adapter.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  adapter.Handle(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 3));
  Frame();
  // Losing focus lets go of whatever is held, with no up event for the finger or the button.
  EXPECT_TRUE(adapter.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST)));
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(input.GetMouseButtonUp(0));

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_FALSE(adapter.Handle(key));
  // Being a window event is not enough: kinds the adapter has no use for return false, just like
  // the key press.
  EXPECT_FALSE(adapter.Handle(Window(SDL_WINDOWEVENT_EXPOSED)));
}

// Events that went through SDL's own queue, as the platform polls them: the adapter reads the
// events, since pushed events leave SDL's mouse state untouched.
TEST_F(SdlInputAdapterTest, EventsPolledFromSdlsQueue) {
  // Must come before SDL_Init, which picks the video driver; the dummy driver needs no display.
  // The 1 replaces a value already set in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  // Drops whatever start-up has queued, so that the count below covers only the two events pushed
  // here.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event down = MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 123, 456);
  SDL_Event finger = Finger(SDL_FINGERDOWN, 3, 0.1f, 0.2f);
  // SDL_PushEvent copies the event and returns 1 when it was queued, 0 when a filter dropped it
  // and a negative number on failure.
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  ASSERT_EQ(SDL_PushEvent(&finger), 1);
  SDL_Event e;
  int used = 0;
  while (SDL_PollEvent(&e)) used += adapter.Handle(e) ? 1 : 0;
  // SDL can shut down before the frame runs, because the adapter has already passed both events on
  // to Input.
  SDL_Quit();
  EXPECT_EQ(used, 2);
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_EQ(input.mousePosition(), Vec2(123, 456));
  ASSERT_EQ(input.touchCount(), 1);
  // No size is set in this test, so the default screen of 540 x 960 applies: 0.1 * 540 = 54 and
  // 0.2 * 960 = 192. The float comparison allows for rounding, as 0.1f and 0.2f are not exact.
  EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 54.0f);
  EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 192.0f);
}
