/*
 * Plays keyframe clips on a game object and checks the transform they produce. A clip goes into
 * the component's list, Play selects and starts it, and each scene frame then advances its time
 * and writes the interpolated values to the object's transform. Nothing moves without RunFrame, so
 * the tests choose frame counts that land on known clip times. The last test builds the component
 * from JSON through the type registry.
 */
#include "engine/render/animation.h"

#include <gtest/gtest.h>

#include "engine/assets/registry.h"
#include "engine/core/scene.h"

namespace {

using engine::Vec3;

// Each channel has its own keys; nullopt means none at that time. Position therefore runs straight
// from 0 s to 1 s across the middle key, while rotation has a single key.
engine::AnimationClip SquashClip() {
  engine::AnimationClip clip;
  clip.name = "squash";
  clip.keys = {
      {0.0f, Vec3(0, 0, 0), std::nullopt, Vec3(1, 1, 1)},
      {0.5f, std::nullopt, Vec3(0, 0, 90), Vec3(1, 0.5f, 1)},
      {1.0f, Vec3(0, 2, 0), std::nullopt, Vec3(1, 1, 1)},
  };
  return clip;
}

// Member order matters: each initializer uses the member before it.
struct AnimationFixture : ::testing::Test {
  engine::Scene scene;
  engine::GameObject& object = scene.CreateGameObject("Bottle");
  engine::Animation& anim = object.AddComponent<engine::Animation>();
};

TEST_F(AnimationFixture, ReportsPlayingUntilTheClipEndsThenRestsOnTheLastKey) {
  anim.clips.push_back(SquashClip());
  EXPECT_FALSE(anim.isPlaying());
  ASSERT_TRUE(anim.Play());
  EXPECT_TRUE(anim.isPlaying());
  scene.RunFrames(30, 1.0f / 60.0f);  // 0.5 s
  EXPECT_TRUE(anim.isPlaying());
  EXPECT_NEAR(anim.currentTime(), 0.5f, 1e-4f);
  EXPECT_NEAR(object.transform().localScale().y, 0.5f, 1e-4f);
  EXPECT_NEAR(object.transform().localPosition().y, 1.0f, 1e-4f);  // halfway between its two keys
  // One frame more than the remaining half second, so rounding cannot leave the clip just short of
  // its end: 61/60 is about 1.017 s.
  scene.RunFrames(31, 1.0f / 60.0f);
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_NEAR(object.transform().localPosition().y, 2.0f, 1e-5f);
  EXPECT_NEAR(object.transform().localScale().y, 1.0f, 1e-5f);
  // Rotation has one key: it holds that value.
  const Vec3 euler = glm::degrees(glm::eulerAngles(object.transform().localRotation()));
  EXPECT_NEAR(euler.z, 90.0f, 1e-3f);
}

TEST_F(AnimationFixture, FollowsTheTimeScaleAndLoopsWhenAsked) {
  engine::AnimationClip clip = SquashClip();
  clip.loop = true;
  anim.clips.push_back(clip);
  scene.time().timeScale = 0.5f;
  anim.Play("squash");
  scene.RunFrames(60, 1.0f / 60.0f);  // 0.5 s of game time
  EXPECT_NEAR(anim.currentTime(), 0.5f, 1e-4f);
  // Adds 240/60 * 0.5 = 2 s of game time to a 1 s clip, so still playing proves that it loops.
  scene.RunFrames(240, 1.0f / 60.0f);
  EXPECT_TRUE(anim.isPlaying());
  anim.Stop();
  EXPECT_FALSE(anim.isPlaying());
}

TEST_F(AnimationFixture, PlayOfAMissingClipFailsAndPlaysNothing) {
  EXPECT_FALSE(anim.Play());
  anim.clips.push_back(SquashClip());
  EXPECT_FALSE(anim.Play("nope"));
  EXPECT_FALSE(anim.isPlaying());
  // Names the clip that Play() without an argument starts.
  anim.clip = "squash";
  EXPECT_TRUE(anim.Play());
}

TEST(AnimationAsset, AClipReadFromJsonPlaysAutomatically) {
  engine::Scene scene;
  engine::GameObject& object = scene.CreateGameObject("Box");
  engine::LoadContext ctx;
  const engine::Json j = engine::Json::parse(R"({
    "type": "Animation", "playAutomatically": true,
    "clips": [ { "name": "pop", "keys": [ { "time": 0.2, "scale": [2, 2, 2] }, { "time": 0, "scale": [1, 1, 1] } ] } ]
  })");
  engine::ComponentInstance added = engine::TypeRegistry::Instance().AddComponent(object, j, ctx);
  auto& anim = dynamic_cast<engine::Animation&>(added.component);
  ASSERT_EQ(anim.clips.size(), 1u);
  // The first frame both starts the clip and advances it to 0.1 s, halfway from scale 1 at 0 s to
  // scale 2 at 0.2 s.
  scene.RunFrame(0.1f);
  EXPECT_TRUE(anim.isPlaying());
  EXPECT_NEAR(object.transform().localScale().x, 1.5f, 1e-4f);  // keys were sorted by time
  scene.RunFrames(2, 0.1f);
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_NEAR(object.transform().localScale().x, 2.0f, 1e-5f);
}

}  // namespace
