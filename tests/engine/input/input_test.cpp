/*
 * Pushes raw mouse and touch events into Input, runs scene frames and checks the state a game
 * would then read. Events wait in a queue until a frame runs, so the tests repeat one cycle: push,
 * Frame(), read. Pressed, released, began and ended last a single frame, which is why several
 * tests run an extra frame with nothing pushed to see them go. The fixture builds a new Scene for
 * each test, so no held button or finger carries over.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/input.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
 protected:
  void Frame() { scene.RunFrame(1.0f / 60.0f); }

  Scene scene;
  // Bound from scene, so scene must stay declared above it: members are initialised in declaration
  // order.
  Input& input = scene.System<Input>();
};

// Lists the phases in touches() order, so one comparison checks the number of touches, their order
// and their phases together.
std::vector<TouchPhase> Phases(const Input& input) {
  std::vector<TouchPhase> phases;
  for (const Touch& t : input.touches()) phases.push_back(t.phase);
  return phases;
}

}  // namespace

TEST_F(InputTest, StateHoldsUntilThePollAppliesTheEvents) {
  input.PushMouseButton(0, true, {10, 20});
  input.PushTouchDown(1, {5, 5});
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_EQ(input.touchCount(), 0);
  Frame();
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_EQ(input.touchCount(), 1);
  // The poll stamps the input state with the frame it ran in, so both counters agree once the
  // frame is over.
  EXPECT_EQ(input.frame(), scene.time().frameCount);
}

TEST_F(InputTest, MouseButtonPressedHeldReleased) {
  input.PushMouseButton(0, true, {100, 200});
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));  // held in the frame of the press as well
  EXPECT_FALSE(input.GetMouseButtonUp(0));
  EXPECT_EQ(input.mousePosition(), Vec2(100, 200));

  input.PushMouseMove({110, 190});
  Frame();
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_EQ(input.mousePosition(), Vec2(110, 190));

  // The release brings its own position, and the mouse takes it without a separate move event.
  input.PushMouseButton(0, false, {120, 180});
  Frame();
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_EQ(input.mousePosition(), Vec2(120, 180));

  Frame();
  EXPECT_FALSE(input.GetMouseButtonUp(0));
  // The other buttons never moved, and numbers outside 0..2 read false.
  EXPECT_FALSE(input.GetMouseButton(MouseButton::Right));
  EXPECT_FALSE(input.GetMouseButton(7));
  EXPECT_FALSE(input.GetMouseButtonDown(-1));
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameShowOnTwoFrames) {
  input.PushMouseButton(0, true, {1, 1});
  input.PushMouseButton(0, false, {2, 2});
  input.PushMouseMove({3, 3});  // after the release: waits with it
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetMouseButtonUp(0));
  // Only the press has been applied, so the mouse is still at (1, 1). The release at (2, 2) and
  // the move to (3, 3) both land in the next frame, which ends at (3, 3).
  EXPECT_EQ(input.mousePosition(), Vec2(1, 1));
  Frame();
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_EQ(input.mousePosition(), Vec2(3, 3));

  // Fingers follow the same rule: the up waits a frame so that Began can be seen, and the ended
  // touch stays listed for one frame at its lift position.
  input.PushTouchDown(4, {5, 5});
  input.PushTouchUp(4, {6, 6});
  Frame();
  EXPECT_EQ(Phases(input), std::vector<TouchPhase>{TouchPhase::Began});
  Frame();
  EXPECT_EQ(Phases(input), std::vector<TouchPhase>{TouchPhase::Ended});
  EXPECT_EQ(input.GetTouch(0).position, Vec2(6, 6));
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, TouchPhasesThroughADrag) {
  input.PushTouchDown(9, {100, 100});
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).fingerId, 9);

  input.PushTouchMove(9, {110, 100});
  input.PushTouchMove(9, {120, 105});
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0).position, Vec2(120, 105));
  // Both moves fall in one frame and merge. The delta runs from the position of the previous
  // frame, (120, 105) - (100, 100) = (20, 5), not from the passing point (110, 100).
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(20, 5));

  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  input.PushTouchMove(9, {120, 105});  // a move to where it is is no move
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);

  input.PushTouchUp(9, {125, 110});
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(0).position, Vec2(125, 110));
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
  // An index past the last touch throws, so readers have to check touchCount() first.
  EXPECT_THROW(input.GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, FirstFingerDownStaysFirstUntilLifted) {
  input.PushTouchDown(5, {10, 10});
  Frame();
  input.PushTouchDown(2, {20, 20});
  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 5);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Phases(input), (std::vector<TouchPhase>{TouchPhase::Stationary, TouchPhase::Began}));
  input.PushTouchUp(5, {10, 10});
  Frame();
  // The lifted finger keeps index 0 through its Ended frame. Finger 2 moves from index 1 to 0 one
  // frame later, when the ended touch is dropped.
  EXPECT_EQ(Phases(input), (std::vector<TouchPhase>{TouchPhase::Ended, TouchPhase::Stationary}));
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 2);
}

TEST_F(InputTest, StrayFingerEventsAreHarmless) {
  input.PushTouchMove(3, {1, 1});    // never went down
  input.PushTouchUp(3, {1, 1});
  input.PushTouchCancel(4);
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
  input.PushTouchDown(3, {1, 1});
  Frame();
  input.PushTouchDown(3, {8, 1});  // its up was lost: counts as a move
  Frame();
  // The second down adds no second touch for the same finger id; the change from (1, 1) to (8, 1)
  // shows as Moved.
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0).position, Vec2(8, 1));
}

TEST_F(InputTest, PauseCancelsFingersAndReleasesButtons) {
  input.PushTouchDown(1, {10, 10});
  input.PushMouseButton(0, true, {10, 10});
  Frame();
  // The pause is sent to the scene, not to Input, and like a pushed event it shows after the next
  // frame.
  scene.SendApplicationPause(true);
  Frame();
  EXPECT_EQ(Phases(input), std::vector<TouchPhase>{TouchPhase::Canceled});
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_FALSE(input.GetMouseButton(0));
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, CancelAllAfterAPressInTheSameFrameWaitsAFrame) {
  input.PushTouchDown(1, {10, 10});
  input.PushCancelAll();
  input.PushTouchDown(2, {30, 30});  // behind the cancel: waits as well
  Frame();
  EXPECT_EQ(Phases(input), std::vector<TouchPhase>{TouchPhase::Began});
  Frame();
  // Finger 1 had to show Began first, so the cancel slipped to this frame. Finger 2 went down
  // behind the cancel, so it is not cancelled and begins here.
  EXPECT_EQ(Phases(input), (std::vector<TouchPhase>{TouchPhase::Canceled, TouchPhase::Began}));
}

TEST_F(InputTest, DevelopmentBuildFlagIsTheAppsChoice) {
  EXPECT_FALSE(input.isDevelopmentBuild());
  input.SetDevelopmentBuild(true);
  // Looks the system up again, which shows that the scene hands out the same Input the flag was
  // set on.
  EXPECT_TRUE(scene.System<Input>().isDevelopmentBuild());
}
