/*
 * Plays scripted pointer steps through a scene and checks what a game would read from Input on
 * each frame. Steps are booked by absolute frame number, usually counted from nextFrame(), and
 * take effect as the scene runs those frames. With the development build flag set they arrive as
 * mouse input, otherwise as touches, unless SetDevice forces the device. GamePhases and
 * GamePosition branch on the same flag.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

using namespace engine;

namespace {

// What the game's touch controller makes of one frame of pointer state: in the development build
// three tests in order, each overwriting the phase (pressed, released, held); otherwise the first
// touch's phase. Returns every phase assigned in the frame, in order (empty: nothing to do).
std::vector<TouchPhase> GamePhases(const Input& input) {
  std::vector<TouchPhase> assigned;
  if (input.isDevelopmentBuild()) {
    // The order of these tests shows in the result: in the frame of a press both "down" and "held"
    // are true, giving Began and then Moved.
    if (input.GetMouseButtonDown(0)) assigned.push_back(TouchPhase::Began);
    if (input.GetMouseButtonUp(0)) assigned.push_back(TouchPhase::Ended);
    if (input.GetMouseButton(0)) assigned.push_back(TouchPhase::Moved);
  } else if (input.touchCount() > 0) {
    assigned.push_back(input.GetTouch(0).phase);
  }
  return assigned;
}

// In touch mode this needs a listed touch, since GetTouch(0) throws when there is none.
Vec2 GamePosition(const Input& input) {
  return input.isDevelopmentBuild() ? input.mousePosition() : input.GetTouch(0).position;
}

class ScriptedInputTest : public ::testing::Test {
 protected:
  // The phases the game reads on each of `frames` frames.
  std::vector<std::vector<TouchPhase>> Run(int frames) {
    std::vector<std::vector<TouchPhase>> seen;
    for (int i = 0; i < frames; ++i) {
      scene.RunFrame(1.0f / 60.0f);
      // Read after the frame has run, so entry i is the state of the i-th frame from the call.
      seen.push_back(GamePhases(input));
    }
    return seen;
  }

  Scene scene;
  ScriptedInput& script = scene.System<ScriptedInput>();
  Input& input = scene.System<Input>();
};

using P = TouchPhase;
using Frames = std::vector<std::vector<TouchPhase>>;

}  // namespace

TEST_F(ScriptedInputTest, MouseModeGivesBeganThenMovedOnAPressAndEndedOnRelease) {
  input.SetDevelopmentBuild(true);
  const uint64_t f = script.nextFrame();
  script.Press(f + 1, {300, 400}).MoveTo(f + 2, {310, 420}).Release(f + 4, {320, 440});
  const Frames seen = Run(6);
  // The first entry is frame f, where nothing is booked. Frame f + 3 has no step either, but the
  // button is still held and reads Moved; the release on f + 4 gives Ended alone.
  EXPECT_EQ(seen, (Frames{{}, {P::Began, P::Moved}, {P::Moved}, {P::Moved}, {P::Ended}, {}}));
  EXPECT_EQ(input.touchCount(), 0);  // the mouse makes no touches
  EXPECT_EQ(input.mousePosition(), Vec2(320, 440));
  EXPECT_TRUE(script.idle());
}

TEST_F(ScriptedInputTest, TouchModeGivesTheTouchPhases) {
  const uint64_t f = script.nextFrame();
  script.Press(f, {50, 60}).MoveTo(f + 1, {55, 60}).Release(f + 3, {55, 60});
  // A tap needs no release of its own: it begins on f + 5 and ends on f + 6.
  script.Tap(f + 5, {70, 80});
  script.Press(f + 8, {1, 2}).Cancel(f + 9);
  const Frames seen = Run(11);
  EXPECT_EQ(seen, (Frames{{P::Began}, {P::Moved}, {P::Stationary}, {P::Ended}, {}, {P::Began}, {P::Ended}, {}, {P::Began},
                          {P::Canceled}, {}}));
  EXPECT_FALSE(input.GetMouseButton(0));  // fingers leave the mouse alone
}

TEST_F(ScriptedInputTest, DragMovesInEvenStepsToItsEnd) {
  const uint64_t f = script.nextFrame();
  // Three steps of (300, 300) / 3 = (100, 100) each: the press is on f, the moves on f + 1 to f +
  // 3, and the release on f + 4 at the end point, five frames in all.
  script.Drag(f, {0, 100}, {300, 400}, 3);
  std::vector<Vec2> positions;
  std::vector<TouchPhase> phases;
  for (int i = 0; i < 5; ++i) {
    scene.RunFrame(1.0f / 60.0f);
    positions.push_back(GamePosition(input));
    phases.push_back(input.GetTouch(0).phase);
  }
  EXPECT_EQ(positions, (std::vector<Vec2>{{0, 100}, {100, 200}, {200, 300}, {300, 400}, {300, 400}}));
  EXPECT_EQ(phases, (std::vector<TouchPhase>{P::Began, P::Moved, P::Moved, P::Moved, P::Ended}));
  // Falls back to 0 once no step is left to play.
  EXPECT_EQ(script.lastFrame(), 0u);
}

TEST_F(ScriptedInputTest, PointersAreFingersOrMouseButtonsAndDeviceCanBeForced) {
  const uint64_t f = script.nextFrame();
  // The last argument is the pointer, which becomes the finger id for touches. Pointer 1 goes down
  // second and so sits at index 1.
  script.Press(f, {10, 10}, 0).Press(f + 1, {20, 20}, 1).Release(f + 2, {10, 10}, 0);
  scene.RunFrames(2);
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(input.GetTouch(0).phase, P::Ended);

  // The development flag is still off here, so only this call turns the steps into mouse input;
  // pointer 1 now means button 1.
  script.SetDevice(ScriptedInput::Device::Mouse);
  script.Press(script.nextFrame(), {5, 5}, 1);  // right button
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Right));
  EXPECT_FALSE(input.GetMouseButton(MouseButton::Left));
}

TEST_F(ScriptedInputTest, StepsOfOneFramePlayInScriptOrderAndPastFramesPlayNext) {
  scene.RunFrames(3);
  // The capture has to exist before Press, because the warning is logged while the step is booked,
  // not when it plays.
  log::LogCapture warnings(log::Level::Warning);
  script.Press(1, {9, 9});  // frame 1 is long gone
  EXPECT_TRUE(warnings.Contains("has already run"));
  // The late step keeps the frame number it was given, although it plays on the next frame.
  EXPECT_EQ(script.lastFrame(), 1u);
  scene.RunFrame(1.0f / 60.0f);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, P::Began);

  const uint64_t f = script.nextFrame();
  script.MoveTo(f, {1, 1}).MoveTo(f, {2, 2});
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(input.GetTouch(0).position, Vec2(2, 2));
  script.Release(script.nextFrame() + 5, {0, 0});
  script.Clear();
  // Runs past the frame of the dropped release. Had it played, the touch would be gone by the
  // seventh frame and GetTouch(0) would throw; Clear leaves the finger that is already down as it
  // was.
  scene.RunFrames(7);
  EXPECT_EQ(input.GetTouch(0).phase, P::Stationary);
}
