// The bottle's visuals: the entry shake and its pause, the squirt animation, the squirt bottle's
// scale-up, the push of the squirt-out object and the splash height.

#include <gtest/gtest.h>

#include "bottle_stage.h"

using bottle_test::BottleStageTest;
using engine::Vec3;

namespace {

class BottleViewTest : public BottleStageTest {
 protected:
  void SetUp() override {
    PlaceBottle();
    // One frame passes before each test body, so the freshly placed parts have been through a
    // first update when a test takes hold of them.
    scene->RunFrame(1.0f / 60.0f);
  }

  // Frames until `done` holds (at most `limit`), or -1.
  int FramesUntil(const std::function<bool()>& done, int limit = 600) {
    // Counting starts at 1 and the condition is checked only after a frame has run, so something
    // that already holds still gives 1, never 0.
    for (int frame = 1; frame <= limit; ++frame) {
      scene->RunFrame(1.0f / 60.0f);
      if (done()) return frame;
    }
    return -1;
  }

  Vec3 BodyScale() const { return Part("Body").transform().localScale(); }
};

TEST_F(BottleViewTest, ShakesAskedForDuringAShakeOrItsPauseAreDropped) {
  // The duration is that of one half: 30 frames squash the body to 0.95, 30 more bring it back,
  // and the 500 ms pause adds about another 30.
  view->bottleSaveTumbixDuration = 0.5f;
  view->bottleSaveTumbixIntervalMillSec = 500;
  view->ShakingBottleSaveTumbix();
  scene->RunFrames(30);
  EXPECT_NEAR(BodyScale().y, 0.95f, 1e-4f) << "squashed at the end of the first half";
  EXPECT_FLOAT_EQ(BodyScale().x, 1.0f);
  view->ShakingBottleSaveTumbix();  // dropped
  scene->RunFrames(30);
  EXPECT_FLOAT_EQ(BodyScale().y, 1.0f) << "back where it started after two halves";
  view->ShakingBottleSaveTumbix();  // during the pause: dropped too
  // The pause counts as shaking although the body is at rest again, which is why a request made
  // now is refused.
  EXPECT_TRUE(view->isSaveTumbixShaking());
  const int pauseEnds = FramesUntil([this] { return !view->isSaveTumbixShaking(); });
  EXPECT_NEAR(pauseEnds, 30, 2);
  // A queued shake would be 20 of its 30 squash frames in by now, so the scale would show it.
  scene->RunFrames(20);
  EXPECT_FLOAT_EQ(BodyScale().y, 1.0f) << "nothing was queued";
  EXPECT_FALSE(view->isSaveTumbixShaking());
}

TEST_F(BottleViewTest, WithNoPauseTheNextRequestAfterAShakeStartsANewOne) {
  view->bottleSaveTumbixDuration = 0.25f;
  view->bottleSaveTumbixIntervalMillSec = 0;
  view->ShakingBottleSaveTumbix();
  // FramesUntil gives -1 when the limit runs out, so anything above 0 means the shake really
  // ended.
  ASSERT_GT(FramesUntil([this] { return !view->isSaveTumbixShaking(); }), 0);
  view->ShakingBottleSaveTumbix();
  EXPECT_TRUE(view->isSaveTumbixShaking());
  // 15 frames are 0.25 s, the whole first half, so the body is at its lowest point.
  scene->RunFrames(15);
  EXPECT_NEAR(BodyScale().y, 0.95f, 1e-4f);
}

TEST_F(BottleViewTest, TheSquirtAnimationPlaysTheBottlesClipAfterHalfASecondThenPauses) {
  view->bottleSquirtOutIntervalMillSec = 300;
  auto* animation = Part("Body").GetComponent<engine::Animation>();
  const float clipLength = animation->FindClip("Squirt")->length();
  engine::Task<void> squirt = view->ShakingBottleSquirtOut();
  // 29 frames are 0.483 s, just short of the half second; the two after them reach 0.517 s and
  // cross it.
  scene->RunFrames(29);
  EXPECT_FALSE(animation->isPlaying()) << "waits 500 ms first";
  scene->RunFrames(2);
  EXPECT_TRUE(animation->isPlaying());
  scene->RunFrames(20);
  EXPECT_NE(Part("Body").transform().localRotation(), engine::IdentityRotation()) << "the bottle rocks";
  // 29 + 2 + 20 = 51 frames have already run and are added, so the total can be held against wait,
  // clip and 300 ms pause together.
  const int done = 51 + FramesUntil([&] { return squirt.IsDone(); });
  EXPECT_NEAR(done, static_cast<int>((0.5f + clipLength + 0.3f) * 60.0f), 3);
  EXPECT_FLOAT_EQ(BodyScale().y, 1.0f) << "the clip ends on the bottle's own pose";
  squirt.Result();
}

TEST_F(BottleViewTest, TheSquirtBottleStartsAtTheBottlesScaleAndBouncesUpToOne) {
  // The body is squashed beforehand because at scale 1 a copied start scale could not be told from
  // a fixed one.
  Part("Body").transform().SetLocalScale({1.0f, 0.95f, 1.0f});
  view->bottleSquirtOutScaleDuration = 0.5f;
  view->ReadySquirtOutBottle();
  engine::GameObject& squirtBottle = Part("SquirtBottle");
  EXPECT_TRUE(squirtBottle.activeSelf());
  EXPECT_TRUE(Part("Body").activeSelf()) << "the bottle itself stays";
  EXPECT_FLOAT_EQ(squirtBottle.transform().localScale().y, 0.95f);
  engine::Task<bool> scale = view->ChangeSquirtOutBottleScale();
  scene->RunFrames(15);  // in-bounce: still close to the start halfway through
  // An even rise would stand at 0.975 here and fail; the in-bounce has covered only about a
  // quarter of the 0.05 still to go.
  EXPECT_LT(squirtBottle.transform().localScale().y, 0.97f);
  // The scale-up lasts 30 frames; 15 + 16 = 31 go one past it, so the task has finished too.
  scene->RunFrames(16);
  ASSERT_TRUE(scale.IsDone());
  EXPECT_TRUE(scale.Result());
  EXPECT_EQ(squirtBottle.transform().localScale(), Vec3(1.0f));
}

TEST_F(BottleViewTest, PushesCarryTheSquirtOutObjectUpToTheDistanceOnceInAll) {
  view->maxSquirtOutDistance = 1.0f;
  engine::GameObject& squirtOut = Part("SquirtOut");
  const float startY = squirtOut.transform().position().y;
  engine::Task<void> push = view->SquirtOutOnePush(0.5f);
  EXPECT_TRUE(squirtOut.activeSelf());
  EXPECT_TRUE(view->isStartSquirtOut());
  const int frames = FramesUntil([&] { return push.IsDone(); });
  EXPECT_NEAR(frames, 61, 1);
  EXPECT_NEAR(squirtOut.transform().position().y - startY, 1.0f, 0.02f);
  EXPECT_TRUE(view->isEndSquirtOut());
  EXPECT_FALSE(Part("Puddle").activeSelf()) << "the puddle comes 2 s after the push began";
  // About 61 frames went by during the push, so 65 more make some 126, past the 120 frames that
  // are 2 s.
  scene->RunFrames(65);
  EXPECT_TRUE(Part("Puddle").activeSelf());

  // The distance covered is kept from one push to the next. With nothing left to cover, the task
  // ends within 1 frame, the least FramesUntil can report.
  engine::Task<void> again = view->SquirtOutOnePush(1.0f);
  EXPECT_EQ(FramesUntil([&] { return again.IsDone(); }), 1) << "the distance is covered already";
}

TEST_F(BottleViewTest, TheSplashHeightFollowsTheSizeButNeverSinksBelowItsFloor) {
  engine::Transform& top = Part("Splash/Top").transform();
  // The odd x and z values would reveal a height change that also overwrote the other two axes.
  top.SetLocalPosition({0.3f, 5.0f, -0.2f});
  const struct {
    float size;
    float expected;
  } cases[] = {{0.0f, 1.0f}, {25.2f, 25.2f}, {0.99f, 1.0f}, {1.0f, 1.0f}, {-3.0f, 1.0f}, {39.6f, 39.6f}};
  for (const auto& c : cases) {
    splash->SetSplashSize(c.size);
    EXPECT_FLOAT_EQ(top.localPosition().y, c.expected) << c.size;
    EXPECT_FLOAT_EQ(top.localPosition().x, 0.3f);
    EXPECT_FLOAT_EQ(top.localPosition().z, -0.2f);
    const engine::Transform& column = Part("Splash/Column").transform();
    EXPECT_FLOAT_EQ(column.localScale().y, c.expected) << "the column reaches up to the top";
    // The column is centred at half its height: for 25.2 it sits at 12.6 and so reaches from 0 to
    // the top.
    EXPECT_FLOAT_EQ(column.localPosition().y, c.expected * 0.5f);
  }
  // The floor is the topY field, not a constant: raised to 3, it lifts a size of 2 to 3.
  splash->topY = 3.0f;
  splash->SetSplashSize(2.0f);
  EXPECT_FLOAT_EQ(top.localPosition().y, 3.0f);
}

}  // namespace
