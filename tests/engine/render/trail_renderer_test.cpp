// How a trail keeps its points: places on a fixed grid from an origin that moves with the trail,
// times after a base time that moves up, and the fade at the very end of a
// point's time.
#include "engine/render/trail_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/render_system.h"

namespace {

using engine::TrailRenderer;
using engine::Vec2;
using engine::Vec3;

constexpr float kStep = TrailRenderer::kPlaceStep;

struct TrailFixture : ::testing::Test {
  engine::Scene scene;
  engine::RenderSystem& renderer = scene.System<engine::RenderSystem>();

  TrailRenderer& MakeTrail(const Vec3& at, float time = 100.0f) {
    engine::GameObject& o = scene.CreateGameObject("Ball");
    o.transform().SetPosition(at);
    auto& trail = o.AddComponent<TrailRenderer>();
    trail.SetTime(time);
    trail.SetMinVertexDistance(0.01f);
    trail.SetMaxPoints(TrailRenderer::kPointsInside);
    return trail;
  }
  // Moves the trail's object to each place in turn, sampling at times 1, 2, 3 ... after `start`.
  static void Walk(TrailRenderer& trail, const std::vector<Vec2>& places, double start = 0.0) {
    for (size_t i = 0; i < places.size(); ++i) {
      trail.transform().SetPosition(Vec3(places[i], 0.0f));
      trail.Sample(start + static_cast<double>(i + 1) * 1e-3);
    }
  }
  static std::vector<Vec3> Points(const TrailRenderer& trail) {
    std::vector<Vec3> points;
    for (size_t i = 0; i < trail.pointCount(); ++i) points.push_back(trail.point(i));
    return points;
  }
};

// The grid point nearest a place, as the trail draws it.
Vec3 OnGrid(const Vec2& p) {
  const auto snap = [](float v) { return static_cast<float>(std::round(static_cast<double>(v) / kStep) * kStep); };
  return {snap(p.x), snap(p.y), 0.0f};
}

TEST_F(TrailFixture, PlacesAreKeptOnTheGridAcrossTheWholeReachAndTheNewestExactly) {
  const float far = TrailRenderer::kReach - 0.01f;
  // Trails starting near the world's middle, far out and off the grid, with points up to the edge
  // of the reach in every direction.
  for (const Vec2 start : {Vec2(0, 0), Vec2(1000.3f, -2047.7f), Vec2(-5000.123f, 3.3001f), Vec2(0.4f * kStep, -0.6f * kStep)}) {
    SCOPED_TRACE(testing::Message() << start.x << ", " << start.y);
    const std::vector<Vec2> places = {start, start + Vec2(far, 0), start + Vec2(far, -far), start + Vec2(-far, far),
                                      start + Vec2(0.123457f, -0.987654f)};
    TrailRenderer& trail = MakeTrail(Vec3(start, 0.0f));
    Walk(trail, places);
    ASSERT_EQ(trail.pointCount(), places.size());
    for (size_t i = 0; i + 1 < places.size(); ++i) {
      EXPECT_EQ(trail.point(i), OnGrid(places[i])) << i;
      EXPECT_LE(glm::distance(Vec2(trail.point(i)), places[i]), kStep);
    }
    EXPECT_EQ(trail.point(places.size() - 1), Vec3(places.back(), 0.0f));
  }
}

TEST_F(TrailFixture, APointOutOfReachMovesTheOriginAndKeepsThePointsItCanStillReach) {
  const float reach = TrailRenderer::kReach;
  TrailRenderer& trail = MakeTrail(Vec3(0, 0, 0));
  // Falling fast: its four points within reach of each other, the way far beyond the first
  // origin's reach.
  trail.SetMaxPoints(4);
  std::vector<Vec2> places;
  for (int i = 0; i < 12; ++i) places.push_back(Vec2(0.3f * static_cast<float>(i), -1.7f * static_cast<float>(i)));
  Walk(trail, places);
  ASSERT_EQ(trail.pointCount(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(trail.point(i), OnGrid(places[8 + i])) << i;
  EXPECT_EQ(trail.point(3), Vec3(places[11], 0.0f));

  // Points farther than the reach from the newest go, the rest stay where they were.
  trail.Clear();
  const std::vector<Vec2> jumps = {{0, 0}, {0.7f * reach, 0}, {reach - 0.1f, 0}, {1.6f * reach, 0}};
  Walk(trail, jumps);
  ASSERT_EQ(trail.pointCount(), 3u);
  EXPECT_EQ(trail.point(0), OnGrid(jumps[1]));
  EXPECT_EQ(trail.point(1), OnGrid(jumps[2]));
  EXPECT_EQ(trail.point(2), Vec3(jumps[3], 0.0f));

  // A jump beyond any reach starts afresh where the object is: no streak from the old place.
  trail.transform().SetPosition(Vec3(1.0e4f, 3.0f, 0.0f));
  EXPECT_FALSE(trail.Sample(1.0));
  ASSERT_EQ(trail.pointCount(), 1u);
  EXPECT_EQ(trail.point(0), Vec3(1.0e4f, 3.0f, 0.0f));
}

TEST_F(TrailFixture, APlaceIsDrawnAlikeWhateverTheTrailsHistory) {
  // One trail comes from afar, the other starts at the places themselves: once the first one's
  // old points have gone, both hold the same points to the bit.
  TrailRenderer& travelled = MakeTrail(Vec3(-7.3f, 5.1f, 0.0f), 0.5f);
  TrailRenderer& fresh = MakeTrail(Vec3(0, 0, 0), 0.5f);
  Walk(travelled, {{-7.3f, 5.1f}, {-3.1f, 2.2f}, {-1.01f, 0.77f}}, 0.0);
  const std::vector<Vec2> places = {{0.1234567f, -0.7654321f}, {0.3f, -1.1f}, {0.9876f, -1.5f}};
  Walk(travelled, places, 1.0);
  Walk(fresh, places, 1.0);
  EXPECT_EQ(Points(travelled), Points(fresh));
}

TEST_F(TrailFixture, RingsInsideTheTrailAndLongerOnesLoseTheirOldestPointWhenFull) {
  for (const int maxPoints : {2, TrailRenderer::kPointsInside, TrailRenderer::kPointsInside + 1, 64}) {
    SCOPED_TRACE(maxPoints);
    TrailRenderer& trail = MakeTrail(Vec3(0, 0, 0));
    trail.SetMaxPoints(maxPoints);
    std::vector<Vec2> places;
    for (int i = 0; i < 70; ++i) places.push_back(Vec2(0.05f * static_cast<float>(i), 0.0f));
    Walk(trail, places);
    ASSERT_EQ(trail.pointCount(), static_cast<size_t>(maxPoints));
    for (size_t i = 0; i + 1 < trail.pointCount(); ++i) EXPECT_EQ(trail.point(i), OnGrid(places[places.size() - maxPoints + i])) << i;
  }
}

TEST_F(TrailFixture, AfterALongPauseATrailStartsFromWhereItsObjectIs) {
  TrailRenderer& trail = MakeTrail(Vec3(0, 0, 0), 0.25f);
  Walk(trail, {{0, 0}, {0, -1}, {0, -2}});
  ASSERT_EQ(trail.pointCount(), 3u);
  // Not sampled for a long while (a pause far past the base time's 16 s), then moved on.
  const double later = 1.0e6 + 0.123;
  trail.transform().SetPosition(Vec3(0, -3, 0));
  EXPECT_FALSE(trail.Sample(later));
  ASSERT_EQ(trail.pointCount(), 1u);
  trail.transform().SetPosition(Vec3(0, -3.5f, 0));
  EXPECT_TRUE(trail.Sample(later + 0.2));
  EXPECT_EQ(Points(trail), (std::vector<Vec3>{{0, -3, 0}, {0, -3.5f, 0}}));
  // The first of them is gone exactly 0.25 s after it was made, not a microsecond before.
  trail.transform().SetPosition(Vec3(0, -3.5f, 0));
  trail.Sample(later + 0.25 - 1e-5);
  EXPECT_EQ(trail.pointCount(), 2u);
  trail.Sample(later + 0.25);
  EXPECT_EQ(trail.pointCount(), 1u);
}

TEST_F(TrailFixture, TheOldestPointFadesToItsLastStepRightUpToAndAcrossARebase) {
  // At 60 frames a second a point lives 15 frames of a quarter second: the oldest one drawn is
  // 14 frames old, with a fifteenth of the width and of the colour left. So it stays over the
  // frames around the base time's move at 16 s.
  TrailRenderer& trail = MakeTrail(Vec3(0, 0, 0), 0.25f);
  trail.SetWidth(0.3f);
  const auto& geometry = renderer.drawList().ribbons;
  const float dt = 1.0f / 60.0f;
  for (int frame = 0; frame < 17 * 60; ++frame) {
    const int phase = frame % 200;  // up and down, 5 units each way
    trail.transform().SetPosition(Vec3(0.0f, -0.05f * static_cast<float>(phase < 100 ? phase : 200 - phase), 0.0f));
    scene.RunFrame(dt);
    if (frame < 15 * 60) continue;
    SCOPED_TRACE(frame);
    ASSERT_EQ(trail.pointCount(), 15u);
    ASSERT_EQ(geometry.size(), 30u);
    EXPECT_EQ(geometry[0].color.a, 17);  // 255 / 15 (the trail draws white)
    EXPECT_NEAR(glm::distance(geometry[0].position, geometry[1].position), trail.settings().width / 15.0f, 1e-4f);
  }
}

}  // namespace
