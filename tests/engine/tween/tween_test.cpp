/*
 * Checks tweens against exact frames: easing curves, the frames on which a tween starts and ends,
 * the reuse of its state, and what happens to routines awaiting it. Frames move the tweens by 1/60
 * s of scaled time, so a duration of 0.5 s means 30 frames, and several tests look at the frame
 * before the end as well as the end itself. Final values are mostly compared exactly, because a
 * tween must land on its target and not merely near it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

class Mover : public Component {
 public:
  bool arrived = false;
  Task<void> MoveAndWait(Vec3 to, float seconds) {
    co_await Tween::Position(transform(), to, seconds);
    arrived = true;
  }
};

}  // namespace

TEST(EaseTest, CurvesHitTheirKnownPoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // OutQuad at 0.5 is 1 - 0.5^2 = 0.75 and OutQuint is 1 - 0.5^5 = 0.96875; InBounce is the
  // mirrored curve, 1 - 0.765625 = 0.234375.
  for (Case c : {Case{Ease::Linear, 0.25f, 0.25f}, Case{Ease::OutQuad, 0.5f, 0.75f}, Case{Ease::OutQuint, 0.5f, 0.96875f},
                 Case{Ease::InBounce, 0.5f, 0.234375f}, Case{Ease::InBounce, 1.0f, 1.0f}, Case{Ease::OutQuint, 0.0f, 0.0f}}) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
  }
}

TEST(TweenOrderTest, StartsNextFrameFromTheValueAtCreationAndLandsExactly) {
  Scene scene;
  GameObject& o = scene.CreateGameObject("o");
  o.transform().SetPosition({1, 0, 0});
  TweenHandle h = Tween::Position(o.transform(), {3, 0, 0}, 1.0f).SetEase(Ease::Linear);
  o.transform().SetPosition({0, 0, 0});  // the start was taken at creation
  scene.RunFrame(1.0f / 60);
  // One linear step of 1/60 from the x of 1 at creation towards 3; a start read on the first frame
  // would give 0 + 3/60.
  EXPECT_NEAR(o.transform().position().x, 1.0f + 2.0f / 60, 1e-5f);
  scene.RunFrames(58);
  EXPECT_TRUE(h.isPlaying());
  scene.RunFrame(1.0f / 60);
  EXPECT_FALSE(h.isPlaying());
  EXPECT_EQ(o.transform().position(), Vec3(3, 0, 0));
}

TEST(TweenOrderTest, YoyoComesBackAndTimeScaleSpeedsItUp) {
  Scene scene;
  scene.time().timeScale = 2.0f;
  GameObject& o = scene.CreateGameObject("o");
  // The loop count is in legs, so 2 means once there and once back. At double speed each 1 s leg
  // takes 30 frames, and the tween ends on frame 60.
  TweenHandle h = Tween::LocalScale(o.transform(), {1, 0.95f, 1}, 1.0f).SetLoops(2, LoopType::Yoyo);
  scene.RunFrames(30);  // one second of game time: the squash is complete
  EXPECT_NEAR(o.transform().localScale().y, 0.95f, 1e-5f);
  scene.RunFrames(29);
  EXPECT_TRUE(h.isPlaying());
  scene.RunFrame(1.0f / 60);
  EXPECT_FALSE(h.isPlaying());
  EXPECT_EQ(o.transform().localScale(), Vec3(1, 1, 1));
}

// A finished tween nobody holds gives its state to the next one: the new tween starts with the
// defaults, not the old one's ease, loops or target, and a handle still held keeps its own state.
TEST(TweenOrderTest, ANewTweenOverAFinishedOnesStateStartsAfresh) {
  Scene scene;
  GameObject& a = scene.CreateGameObject("a");
  GameObject& b = scene.CreateGameObject("b");
  // No handle is kept, and the two legs of 0.5 s take 60 frames, so this tween's state is free for
  // reuse after the 61 below.
  Tween::LocalScale(a.transform(), {2, 2, 2}, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  TweenHandle held = Tween::Position(a.transform(), {5, 0, 0}, 0.25f);
  scene.RunFrames(61);  // both done
  EXPECT_EQ(a.transform().localScale(), Vec3(1, 1, 1));
  EXPECT_FALSE(held.isPlaying());
  TweenHandle h = Tween::Position(b.transform(), {1, 0, 0}, 1.0f);
  scene.RunFrames(30);
  // The default ease gives 0.75 at half time; a Linear left over from the old tween would give
  // 0.5.
  EXPECT_NEAR(b.transform().position().x, Evaluate(Ease::OutQuad, 0.5f), 1e-4f);
  EXPECT_EQ(a.transform().localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(a.transform().position(), Vec3(5, 0, 0));
  EXPECT_FALSE(held.isPlaying());
  scene.RunFrames(30);
  EXPECT_FALSE(h.isPlaying());
  EXPECT_EQ(b.transform().position(), Vec3(1, 0, 0));
  EXPECT_EQ(scene.System<TweenManager>().activeCount(), 0u);
}

TEST(TweenOrderTest, FloatTweenReportsEveryFrameTheLastIncluded) {
  Scene scene;
  GameObject& o = scene.CreateGameObject("o");
  std::vector<float> values;
  Tween::Float(o, 0.0f, 36.0f, 0.5f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
  scene.RunFrames(40);
  // 0.5 s is 30 frames, so the last 10 of the 40 must bring no further call. Linear steps make the
  // first value 36 / 30 = 1.2.
  ASSERT_EQ(values.size(), 30u);
  EXPECT_FLOAT_EQ(values.front(), 36.0f / 30);
  EXPECT_EQ(values.back(), 36.0f);
}

TEST(TweenOrderTest, AwaitResumesAtTheEndAndTweenDiesWithItsTarget) {
  Scene scene;
  GameObject& o = scene.CreateGameObject("o");
  Mover& mover = o.AddComponent<Mover>();
  Task<void> t = mover.MoveAndWait({0, -5, 0}, 0.5f);
  scene.RunFrames(29);
  EXPECT_FALSE(mover.arrived);
  scene.RunFrame(1.0f / 60);
  EXPECT_TRUE(mover.arrived);

  GameObject& target = scene.CreateGameObject("target");
  GameObject& watcher = scene.CreateGameObject("watcher");
  Mover& w = watcher.AddComponent<Mover>();
  auto waitOnOther = [](Mover& w, Transform& other) -> Task<void> {
    co_await Tween::Position(other, {9, 9, 9}, 10.0f);
    w.arrived = true;
  };
  w.arrived = false;
  Task<void> waiting = waitOnOther(w, target.transform());
  scene.RunFrame(1.0f / 60);
  // Destroying the target ends the tween long before its 10 s are up. The awaiting routine works
  // for another object, and it is resumed rather than cancelled.
  scene.Destroy(target);
  scene.RunFrame(1.0f / 60);
  EXPECT_TRUE(w.arrived);
  EXPECT_EQ(scene.System<TweenManager>().activeCount(), 0u);
}

TEST(TweenOrderTest, ValueTweenThroughASetter) {
  Scene scene;
  GameObject& cam = scene.CreateGameObject("camera");
  float size = 10.0f;
  Tween::Value(cam, [&] { return size; }, [&](float v) { size = v; }, 4.0f, 2.0f);
  scene.RunFrames(60);
  EXPECT_GT(size, 4.0f);
  EXPECT_LT(size, 10.0f - 6.0f * 0.5f);  // quadratic ease-out is past halfway at half time
  scene.RunFrames(60);
  EXPECT_EQ(size, 4.0f);
}

TEST(TweenAwaitTest, AnAwaiterResumedFirstMayCancelAnotherAwaiterOfTheSameTween) {
  Scene scene;
  GameObject& target = scene.CreateGameObject("target");
  TweenHandle tween = Tween::LocalScale(target.transform(), Vec3(2.0f), 0.1f);
  Task<void> second;
  bool secondResumed = false;
  // Both lambdas capture by reference, and their coroutines go on using the closure after the
  // wait, so the closures stay in named variables that live until the test ends.
  auto first = [&]() -> Task<void> {
    co_await tween;
    second.Cancel();  // its frame goes now; the tween must not resume it afterwards
  };
  auto waiter = [&]() -> Task<void> {
    co_await tween;
    secondResumed = true;
  };
  Task<void> firstTask = first();
  // Started after `first`, so it stands behind it among the tween's awaiters.
  second = waiter();
  scene.RunFrames(12);
  EXPECT_TRUE(firstTask.IsDone());
  EXPECT_TRUE(second.IsCanceled());
  EXPECT_FALSE(secondResumed);
}
