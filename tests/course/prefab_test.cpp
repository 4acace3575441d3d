// The course parts a stage places: each prefab loads, and a small course built from them moves
// pieces as a stage would.

#include "course_test_scene.h"

using namespace course_test;

namespace {

class PrefabTest : public CourseTest {};

TEST_F(PrefabTest, EveryCoursePartLoads) {
  // A failed load is recorded without ending the loop, so one run names each path that would not
  // load.
  for (const char* path : {"prefabs/ball", "prefabs/wall", "prefabs/rate_box", "prefabs/sliding_block", "prefabs/triangle_block",
                           "prefabs/destroy_point", "prefabs/rope", "prefabs/finger_marker"}) {
    EXPECT_NO_THROW(shipped.LoadPrefab(path)) << path;
  }
  GameObject& ball = engine::Instantiate(*scene, shipped.LoadPrefab("prefabs/ball"), {0, 50, 0}, engine::IdentityRotation());
  EXPECT_EQ(ball.tag(), "Ball");
  EXPECT_NE(ball.GetComponent<Ball>()->trailRenderer(), nullptr);
  EXPECT_NE(ball.GetComponent<Ball>()->ballMaterial(), ball.GetComponent<Ball>()->rubyMaterial());
}

TEST_F(PrefabTest, APiecePassesTheBoxOfACourseMadeOfPartsRollsDownTheSlopeAndLeaves) {
  engine::Instantiate(
      *scene, shipped.LoadPrefabFile(std::string(TUMBIX_FIXTURES_DIR) + "/course/course.json"), {0, 0, 0}, engine::IdentityRotation());
  RateUpBoxView& box = *scene->Find("Course/Box")->GetComponent<RateUpBoxView>();
  box.Initilize(RateBoxKindEnum::Up, 2, engine::Material::Create("Lit/Color"));
  EXPECT_EQ(box.rateNumText->text, "x 2");
  // Initilize gets no check point here; the flag is checked because it has to be in place before a
  // piece enters.
  EXPECT_EQ(box.flag, CheckPointEnum::Point01);
  const int before = score().TumbixScore();
  // The balance is before + 1 for this piece, + 2 for those the rate 2 box adds, - 3 as they
  // leave, which ends at before again.
  score().SetTumbixScore(before + 1);  // the dropped piece, as the generator counts it
  Drop({0.5f, 2, 0});
  int most = 0;
  ASSERT_TRUE(scene->RunUntil(
      [&] {
        // The peak is kept across frames because an empty course alone proves nothing: a piece
        // that missed the box would leave too, but with a peak of 1, and the wait would run out.
        most = std::max(most, static_cast<int>(ActiveBalls().size()));
        return most == 3 && ActiveBalls().empty();
      },
      600));
  EXPECT_EQ(score().TumbixScore(), before) << "three made, three lost";
}

TEST_F(PrefabTest, SlidingAndTriangleBlocksMoveWithinTheirBounds) {
  engine::Instantiate(*scene, shipped.LoadPrefabFile(std::string(TUMBIX_FIXTURES_DIR) + "/course/course.json"), {0, 0, 0},
                      engine::IdentityRotation());
  for (const char* path : {"Course/Block", "Course/Triangle"}) {
    const auto [lowest, highest] = XRange(scene->Find(path)->transform(), 400);
    EXPECT_GE(highest, 2.0f) << path;
    EXPECT_LE(lowest, -2.0f) << path;
    // Reaching both -2 and 2 already takes a span of 4, so only 0.2 is left for overshoot at the
    // two turns together.
    EXPECT_LT(highest - lowest, 4.2f) << path;
  }
}

}  // namespace
