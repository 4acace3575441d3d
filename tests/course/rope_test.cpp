// Cuttable ropes on real joints: the cut, the halves, the delayed switch-off, the drawn line and
// the joints' numbers.

#include <cmath>

#include "course/joint_view.h"
#include "course/rope.h"
#include "course_test_scene.h"
#include "engine/core/log.h"
#include "engine/physics/sphere_collider.h"

using namespace course_test;

namespace {

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

// Each test starts with an uncut rope at the origin that has been through one frame. A cut hides
// the intact rope and shows two halves, whose enabled colliders tell which segments were kept.
class RopeTest : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    rope = &PlaceRope({0, 0, 0});
    scene->RunFrame(1.0f / 60.0f);
  }

  // Counts only between the cut and the delayed switch-off; after that each collider is off and a
  // kept segment looks like a folded one. The hinge is left out.
  static int KeptSegments(const ChildRopeView& half) {
    int kept = 0;
    for (const auto& segment : half.colliders) kept += segment->enabled() ? 1 : 0;
    return kept;
  }
  // Unlike KeptSegments this includes the hinge, so a half that kept no segment can still report a
  // collider.
  static bool AnyColliderOn(const ChildRopeView& half) {
    bool on = half.hingeCollider->enabled();
    for (const auto& segment : half.colliders) on = on || segment->enabled();
    return on;
  }
  // Looks the joint up by path on each call, so it finds the current rope after a test has
  // replaced the first one.
  JointView& Joint(int k) const { return *scene->Find("Rope/Intact/joint" + std::to_string(k))->GetComponent<JointView>(); }

  RopeParentController* rope = nullptr;
};

TEST_F(RopeTest, CuttingAJointKeepsTheSegmentsOnEitherSideOfIt) {
  struct Case {
    int joint;
    int left;
    int right;
  };
  // Cutting joint k of five keeps k - 1 segments on the left and 5 - k on the right: joint 3 gives
  // 2 and 2, joint 1 gives 0 and 4.
  for (const Case& c : {Case{1, 0, 4}, Case{5, 4, 0}, Case{3, 2, 2}}) {
    SCOPED_TRACE(c.joint);
    // Each case needs an uncut rope, and the old one has to go because Joint() searches by a path
    // both ropes would share.
    scene->Destroy(rope->gameObject());
    rope = &PlaceRope({0, 0, 0});
    scene->RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(rope->leftRope->gameObject().activeSelf());
    EXPECT_EQ(Joint(c.joint).jointNo(), c.joint);
    Joint(c.joint).ReciveNotifications();
    EXPECT_FALSE(rope->parentAllObj->activeSelf());
    EXPECT_TRUE(rope->leftRope->gameObject().activeSelf());
    EXPECT_TRUE(rope->rightRope->gameObject().activeSelf());
    EXPECT_EQ(KeptSegments(*rope->leftRope), c.left);
    EXPECT_EQ(KeptSegments(*rope->rightRope), c.right);
    // Folded segments sit on the last one kept.
    for (ChildRopeView* half : {rope->leftRope.Get(), rope->rightRope.Get()}) {
      // Starts at the half itself, so when nothing was kept, as on the left after cutting joint 1,
      // the folded segments must sit there. The walk relies on colliders being listed from the
      // fixed end outwards.
      Vec3 end = half->transform().position();
      for (const auto& segment : half->colliders) {
        if (segment->enabled()) {
          end = segment->transform().position();
        } else {
          EXPECT_EQ(segment->transform().position(), end);
        }
      }
    }
  }
}

TEST_F(RopeTest, TheHalvesSwingAndFallOnTheirJointsThenLetGoOfEverything) {
  Joint(1).ReciveNotifications();  // the right half keeps all four segments
  ChildRopeView& right = *rope->rightRope;
  // A copy, so later drift is measured against where the fixed end was at the cut.
  const Vec3 hinge = right.transform().position();
  engine::Transform& tip = right.colliders.back()->transform();
  float lowest = tip.position().y;
  for (int frame = 0; frame < 80; ++frame) {  // within the 1.5 s before the switch-off
    scene->RunFrame(1.0f / 60.0f);
    lowest = std::min(lowest, tip.position().y);
    for (size_t i = 1; i < right.colliders.size(); ++i) {
      // Neighbours stay one unit apart within 0.1, which shows that the physics joints hold the
      // chain together while it swings.
      ASSERT_NEAR(Distance(right.colliders[i]->transform().position(), right.colliders[i - 1]->transform().position()), 1.0f, 0.1f)
          << "frame " << frame;
    }
    ASSERT_NEAR(Distance(right.transform().position(), hinge), 0.0f, 0.05f) << "the fixed end holds";
    ASSERT_TRUE(AnyColliderOn(right));
  }
  EXPECT_LT(lowest, hinge.y - 3.0f) << "swung down under its fixed end";
  // 80 + 12 frames make 92, about 1.53 s, just past the 1.5 s delay.
  scene->RunFrames(12);
  EXPECT_FALSE(AnyColliderOn(right)) << "all colliders off once disableCollisionTime has passed";
  // The left half kept no segments, so this comes down to its hinge collider being off as well.
  EXPECT_FALSE(AnyColliderOn(*rope->leftRope));
}

TEST_F(RopeTest, PiecesRestingOnAHalfFallThroughOnceItsCollidersSwitchOff) {
  scene->Destroy(rope->gameObject());
  rope = &PlaceRope({0, 0, 0});
  ChildRopeView& right = *rope->rightRope;
  // Milliseconds, set before the cut: 3 s leaves time for the pieces to fall asleep on the half
  // first.
  right.disableCollisionTime = 3000;
  // Thin pillars under the hinge and every segment keep the freed half where it lies; the gaps
  // between them are wide enough for a piece.
  for (float x : {-1.0f, 0.0f, 1.0f, 2.0f, 3.0f}) Block("Pillar", {x, -0.8f, 0}, {0.3f, 1, 1});
  // The floor's top is at -7.5, so a piece that has landed lies below the -6 checked at the end.
  Block("Floor", {1, -8, 0}, {12, 1, 1});
  scene->RunFrame(1.0f / 60.0f);
  Joint(1).ReciveNotifications();
  std::vector<Ball*> resting;
  // The added 0.5 puts each piece midway between two pillars, so only the half can hold it up.
  for (float x : {0.0f, 1.0f, 2.0f}) resting.push_back(&Drop({x + 0.5f, 0.8f, 0}));
  scene->RunFrames(150);  // 2.5 s: settled and asleep
  for (Ball* ball : resting) {
    EXPECT_GT(ball->transform().position().y, 0.0f) << "held by the half";
    // Sleep is the hard case: a sleeping body does not move, so switching off its support must
    // also wake it or it would hang in the air.
    EXPECT_TRUE(ball->ballRigidbody()->IsSleeping());
  }
  // 150 + 25 frames are 175, about 2.92 s, still short of the 3 s.
  scene->RunFrames(25);  // just before the switch-off: still held
  for (Ball* ball : resting) EXPECT_GT(ball->transform().position().y, 0.0f);
  scene->RunFrames(120);
  for (Ball* ball : resting) EXPECT_LT(ball->transform().position().y, -6.0f) << "fell through to the floor";
}

// Also when the whole rope is moved: its points move with their parent, not by themselves. The
// hidden halves' lines are made with the rope, not in the frame of the cut.
TEST_F(RopeTest, TheLineFollowsItsPointsEveryFrameAlsoWhenSegmentsAreFolded) {
  for (ChildRopeView* half : {rope->leftRope.Get(), rope->rightRope.Get()}) {
    ASSERT_FALSE(half->gameObject().activeInHierarchy());
    const Rope& hidden = *half->gameObject().GetComponent<Rope>();
    ASSERT_NE(hidden.line(), nullptr);
    EXPECT_NE(hidden.line()->material, nullptr);
    EXPECT_EQ(hidden.line()->positionCount(), static_cast<int>(hidden.vertices.size()));
    EXPECT_FALSE(hidden.vertices.back()->GetComponent<engine::MeshRenderer>()->visible);
  }
  // The middle joint leaves two kept and two folded segments on each half, so both sorts of point
  // are compared.
  Joint(3).ReciveNotifications();
  const auto expectLinesOnPoints = [&] {
    for (ChildRopeView* half : {rope->leftRope.Get(), rope->rightRope.Get()}) {
      const Rope& drawn = *half->gameObject().GetComponent<Rope>();
      ASSERT_EQ(drawn.line()->positionCount(), static_cast<int>(drawn.vertices.size()));
      for (size_t i = 0; i < drawn.vertices.size(); ++i) {
        // Compared exactly, so the line must take its positions after the points have moved in
        // that frame; a line one frame behind would fail while the halves swing.
        ASSERT_EQ(drawn.line()->GetPosition(static_cast<int>(i)), drawn.vertices[i]->transform().position());
      }
    }
  };
  for (int frame = 0; frame < 30; ++frame) {
    scene->RunFrame(1.0f / 60.0f);
    expectLinesOnPoints();
  }
  rope->transform().SetPosition(rope->transform().position() + engine::Vec3(4, 2, 0));
  scene->RunFrame(1.0f / 60.0f);
  expectLinesOnPoints();
  const Rope& intact = *rope->parentAllObj->GetComponent<Rope>();
  EXPECT_FALSE(intact.vertices[1]->GetComponent<engine::MeshRenderer>()->visible) << "the points' meshes are hidden";
}

TEST(JointNumberTest, TheDigitsAfterJointAreItsNumber) {
  struct Case {
    const char* name;
    int number;
  };
  // The digits may follow "joint" anywhere in the name and end at the first other character. A
  // sign is not a digit, and a number too large for int gives -1 instead of a wrapped value.
  for (const Case& c : {Case{"joint3", 3}, Case{"joint12", 12}, Case{"ropejoint4", 4}, Case{"joint7 (1)", 7},
                        Case{"joint", -1}, Case{"rope", -1}, Case{"jointA", -1}, Case{"joint-2", -1},
                        Case{"joint+2", -1}, Case{"joint99999999999", -1}, Case{"", -1}}) {
    EXPECT_EQ(JointView::ParseJointNo(c.name), c.number) << c.name;
  }
}

TEST_F(RopeTest, AJointWithoutANumberOrOutsideTheRopeCutsNothingAndSaysWhy) {
  // Capture has to begin before the component is added, since the error is expected at once,
  // without a frame being run.
  engine::log::LogCapture log;
  GameObject& stray = scene->CreateGameObject("knot", &rope->parentAllObj->transform());
  JointView& nameless = stray.AddComponent<JointView>();
  // With a controller set, the missing number is what keeps the notification from cutting.
  nameless.controller = rope;
  EXPECT_TRUE(log.Contains("Rope/Intact/knot")) << "the error names the object";
  nameless.ReciveNotifications();
  rope->CutRope(0);
  rope->CutRope(6);
  // The two come from 0 and 6, just outside either end; the nameless joint's notification adds
  // none.
  EXPECT_EQ(log.Count("is not one of the rope's joints 1 to 5"), 2u);
  EXPECT_TRUE(rope->parentAllObj->activeSelf());
  EXPECT_FALSE(rope->leftRope->gameObject().activeSelf());
}

}  // namespace
