// Rope halves: kinematic until cut, then free bodies hanging from a point joint at their fixed
// end. A half is either one body with a row of segment colliders, or a chain of bodies pinned
// to each other.

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/point_joint.h"
#include "physics_fixture.h"

using namespace physics_test;
using engine::PointJoint;
using engine::RigidBody;

namespace {

constexpr int kSegments = 5;
constexpr float kSpacing = 0.5f;
const Vec3 kFixedEnd{0, 5, 0};

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

class RopeTest : public PhysicsTest {
 protected:
  // One kinematic body at the fixed end, segments as child colliders along +x.
  GameObject& RigidHalf() {
    GameObject& half = scene.CreateGameObject("half");
    half.transform().SetPosition(kFixedEnd);
    auto& body = half.AddComponent<RigidBody>();
    body.SetKinematic(true);
    half.AddComponent<PointJoint>();  // to the world, at the object's origin
    for (int i = 1; i <= kSegments; ++i) {
      GameObject& segment = scene.CreateGameObject("segment" + std::to_string(i), &half.transform());
      segment.transform().SetLocalPosition({kSpacing * i, 0, 0});
      segment.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
      segments.push_back(&segment);
    }
    return half;
  }

  // A chain of kinematic bodies, each pinned to the one before; the first to the world.
  void ChainHalf() {
    RigidBody* previous = nullptr;
    for (int i = 1; i <= kSegments; ++i) {
      GameObject& segment = Sphere("segment" + std::to_string(i), kFixedEnd + Vec3(kSpacing * i, 0, 0), 0.2f);
      Body(segment).SetKinematic(true);
      auto& joint = segment.AddComponent<PointJoint>();
      joint.SetAnchor({-kSpacing, 0, 0});  // at the previous segment (or the fixed end)
      joint.SetConnectedBody(previous);
      previous = &Body(segment);
      segments.push_back(&segment);
    }
  }

  Vec3 Tip() const { return segments.back()->transform().position(); }

  // Frees the half and follows the tip for three seconds: it must fall and swing through to the
  // other side, a rigid half keeping its length, a chain each of its links.
  void ExpectFallsAndSwings(const std::vector<RigidBody*>& bodies, bool rigid) {
    Frames(30);
    EXPECT_NEAR(Tip().y, kFixedEnd.y, 1e-5f) << "kinematic: it holds still";
    for (RigidBody* b : bodies) b->SetKinematic(false);
    float length = Distance(Tip(), kFixedEnd);
    float lowest = Tip().y;
    float leftmost = Tip().x;
    for (int frame = 0; frame < 180; ++frame) {
      Frames(1);
      if (rigid) {
        ASSERT_NEAR(Distance(Tip(), kFixedEnd), length, 0.02f * length) << "frame " << frame;
      }
      for (size_t i = 1; i < segments.size(); ++i) {
        ASSERT_NEAR(Distance(Position(*segments[i]), Position(*segments[i - 1])), kSpacing, 0.05f) << "frame " << frame;
      }
      lowest = std::min(lowest, Tip().y);
      leftmost = std::min(leftmost, Tip().x);
    }
    EXPECT_LT(lowest, kFixedEnd.y - 0.8f * length);            // fell down under its fixed end
    EXPECT_LT(leftmost, rigid ? -0.8f * length : -0.1f * length);  // and swung past it
    EXPECT_NEAR(Distance(segments.front()->transform().position(), kFixedEnd), kSpacing, 0.05f);
  }

  std::vector<GameObject*> segments;
};

}  // namespace

TEST_F(RopeTest, RigidHalfMadeFreeFallsAndSwingsFromItsFixedEnd) {
  GameObject& half = RigidHalf();
  ExpectFallsAndSwings({&Body(half)}, true);
  EXPECT_NEAR(Position(half).x, kFixedEnd.x, 0.05f);  // pinned where it was
  EXPECT_NEAR(Position(half).y, kFixedEnd.y, 0.05f);
}

TEST_F(RopeTest, ChainMadeFreeFallsAndSwingsFromItsFixedEnd) {
  ChainHalf();
  std::vector<RigidBody*> bodies;
  for (GameObject* s : segments) bodies.push_back(&Body(*s));
  ExpectFallsAndSwings(bodies, false);
}

TEST_F(RopeTest, JointsComeBackWhenTheirBodiesReturn) {
  GameObject& half = RigidHalf();
  Body(half).SetKinematic(false);
  Frames(120);
  half.SetActive(false);
  EXPECT_FALSE(half.GetComponent<PointJoint>()->isConnected());
  Frames(10);
  half.SetActive(true);
  Frames(120);
  EXPECT_TRUE(half.GetComponent<PointJoint>()->isConnected());
  EXPECT_NEAR(Position(half).y, kFixedEnd.y, 0.05f);  // still hanging, not fallen away
  EXPECT_LT(Tip().y, kFixedEnd.y - 1.0f);
}

TEST_F(RopeTest, JointWithoutABodyIsReported) {
  engine::log::LogCapture errors;
  GameObject& lone = scene.CreateGameObject("lone");
  lone.AddComponent<PointJoint>();
  Frames(3);
  EXPECT_EQ(errors.Count("lone: PointJoint needs a RigidBody"), 1u);
  EXPECT_FALSE(lone.GetComponent<PointJoint>()->isConnected());
}
