// Checkpoint lines count pieces and fire once; the camera controller accepts checkpoints once
// each and in rising order only, and the move it starts is eased and never skipped for a short
// duration.

#include <cmath>
#include <limits>

#include "camera_rig.h"

using camera_test::CameraRigTest;
using camera_test::kCameraStart;
using engine::Vec3;

namespace {

// Compares each axis on its own with an absolute tolerance. The checks are EXPECT and not ASSERT,
// so one run reports every axis that is off.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST_F(CameraRigTest, ALineWithThresholdFiveFiresOnTheSixthEntryOnly) {
  const Vec3 target{0.0f, -6.0f, -10.0f};
  // The first argument is the height of the line and 5 is the threshold. PassThrough takes a piece
  // to that height and then back to y 3, above the line, so that the next call is a new entry.
  CameraLineView& line = Line(0.0f, CheckPointEnum::Point01, 5, target, 0.5f);
  engine::GameObject& piece = Piece({0.0f, 3.0f, 0.0f});
  engine::GameObject& stranger = Piece({0.0f, 3.0f, 0.0f}, "Untagged");

  PassThrough(stranger, {1.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f});
  EXPECT_EQ(line.passBallNum(), 0) << "only pieces tagged Ball count";

  // The same piece entering again counts again.
  for (int entry = 1; entry <= 5; ++entry) PassThrough(piece, {0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f});
  // Five entries only equal the threshold. The line fires when the count is greater than it, so
  // neither the line nor the controller has changed yet.
  EXPECT_EQ(line.passBallNum(), 5);
  EXPECT_FALSE(line.isPass());
  EXPECT_EQ(controller->checkPointFlag(), CheckPointEnum::None);

  // The sixth entry makes 6 > 5. The line fires and reports its own flag to the controller, which
  // records it both as a bit and as the latest checkpoint.
  PassThrough(piece, {0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f});
  EXPECT_EQ(line.passBallNum(), 6);
  EXPECT_TRUE(line.isPass());
  EXPECT_EQ(controller->checkPointFlag(), CheckPointEnum::Point01);
  EXPECT_EQ(controller->latestCheckPoint(), CheckPointEnum::Point01);

  PassThrough(piece, {0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f});
  EXPECT_EQ(line.passBallNum(), 6) << "a fired line counts no more";
  // 40 frames at 60 a second are about 0.67 s, enough for the 0.5 s move to end.
  scene.RunFrames(40);
  ExpectNear(CameraPosition(), target);
}

TEST_F(CameraRigTest, ALineWithThresholdZeroFiresOnTheFirstPieceAndInitializeKeepsTheCount) {
  // With threshold 0 the first entry already fires, since 1 > 0. The second line lies 5 units
  // lower with its own count, so a pass at y 0 does not touch it.
  CameraLineView& first = Line(0.0f, CheckPointEnum::Point01, 0, {0, -4, -10}, 1.0f);
  CameraLineView& second = Line(-5.0f, CheckPointEnum::Point02, 3, {0, -8, -10}, 1.0f);
  engine::GameObject& piece = Piece({0.0f, 3.0f, 0.0f});
  PassThrough(piece, {0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f});
  EXPECT_TRUE(first.isPass());

  PassThrough(piece, {0.0f, -5.0f, 0.0f}, {0.0f, 3.0f, 0.0f});
  // The threshold drops from 3 to 1 while one entry is already counted. 1 > 1 is false, so the
  // line stays unfired; the next entry gives 2 > 1 and fires it. Had the count been cleared, that
  // entry would only reach 1 and the last check would fail.
  second.Initialize(CheckPointEnum::Point02, 1, {0, -8, -10}, 1.0f);
  EXPECT_EQ(second.passBallNum(), 1) << "Initialize leaves the counters";
  EXPECT_FALSE(second.isPass());
  PassThrough(piece, {0.0f, -5.0f, 0.0f}, {0.0f, 3.0f, 0.0f});
  EXPECT_TRUE(second.isPass());
}

TEST_F(CameraRigTest, CheckpointsAreAcceptedOnceAndOnlyInRisingOrder) {
  const Vec3 p1{0, -5, -10}, p2{0, -10, -10}, p3{0, -15, -10};
  controller->NotificationThroughPoint(CheckPointEnum::Point01, p1, 0.5f);
  EXPECT_EQ(RunningTweens(), 1u);
  scene.RunFrames(40);
  ExpectNear(CameraPosition(), p1);

  // Point02 is skipped on purpose: rising order allows gaps. The move to p1 has ended by now, so
  // the single running tween is the new one.
  controller->NotificationThroughPoint(CheckPointEnum::Point03, p3, 0.5f);
  EXPECT_EQ(RunningTweens(), 1u);
  controller->NotificationThroughPoint(CheckPointEnum::Point02, p2, 0.5f);  // lower than Point03
  // The repeat carries p1 as its target, so if it were accepted the camera would not come to rest
  // at p3 and the position check below would show it.
  controller->NotificationThroughPoint(CheckPointEnum::Point03, p1, 0.5f);  // a second time
  EXPECT_EQ(RunningTweens(), 1u) << "only Point03 moves the camera";
  EXPECT_EQ(controller->checkPointFlag(), CheckPointEnum::Point01 | CheckPointEnum::Point03);
  EXPECT_EQ(controller->latestCheckPoint(), CheckPointEnum::Point03);
  scene.RunFrames(40);
  ExpectNear(CameraPosition(), p3);

  // The helpers: ResetStatus forgets the bits but keeps the latest, so Point02 stays refused.
  controller->ResetStatus();
  EXPECT_FALSE(controller->HasFlag(CheckPointEnum::Point03));
  // Refusal rests on the latest checkpoint, still Point03, and not on the bits, which are empty
  // here.
  controller->NotificationThroughPoint(CheckPointEnum::Point02, p2, 0.5f);
  EXPECT_EQ(RunningTweens(), 0u);
  controller->AddFlag(CheckPointEnum::Point05);
  // Only Point05 is set, yet the check for both holds: HasFlag is true when at least one bit of
  // the mask is set.
  EXPECT_TRUE(controller->HasFlag(CheckPointEnum::Point05 | CheckPointEnum::Point06));
}

TEST_F(CameraRigTest, ADurationOfZeroStillMovesUnlessTheTargetIsTheNoMoveMarker) {
  const float inf = std::numeric_limits<float>::infinity();
  // Acceptance and movement are separate: the marker target starts no tween, but the checkpoint
  // still becomes the latest.
  controller->NotificationThroughPoint(CheckPointEnum::Point01, {-inf, -inf, -inf}, 0.0f);
  EXPECT_EQ(RunningTweens(), 0u) << "a non-positive duration with the all -infinity target is no move";
  EXPECT_EQ(controller->latestCheckPoint(), CheckPointEnum::Point01) << "it is accepted all the same";

  const Vec3 target{2.0f, -7.0f, -10.0f};
  controller->NotificationThroughPoint(CheckPointEnum::Point02, target, 0.0f);
  scene.RunFrames(2);
  ExpectNear(CameraPosition(), target);
}

TEST_F(CameraRigTest, TheCheckpointMoveEasesOutQuinticallyAndTwoMovesBothRunToTheirEnds) {
  const Vec3 first{0.0f, -10.0f, -10.0f};
  controller->NotificationThroughPoint(CheckPointEnum::Point01, first, 1.0f);
  scene.RunFrames(30);  // half the duration: quintic ease-out has covered 1 - 0.5^5 of the way
  // 0.5^5 is 0.03125, so the camera has covered 0.96875 of the way and stands near y -9.6875.
  EXPECT_NEAR(CameraPosition().y, -10.0f * (1.0f - std::pow(0.5f, 5.0f)), 0.01f);

  // A second move started while the first runs: both act until their ends; the later end wins.
  const Vec3 second{3.0f, -12.0f, -10.0f};
  controller->NotificationThroughPoint(CheckPointEnum::Point02, second, 1.0f);
  EXPECT_EQ(RunningTweens(), 2u);
  // The first move ends at frame 60 and the second, begun at frame 30, at frame 90. This stops at
  // frame 65, between the two ends; the next 30 frames lead past both.
  scene.RunFrames(35);
  EXPECT_EQ(RunningTweens(), 1u) << "the first move has ended on its own";
  scene.RunFrames(30);
  EXPECT_EQ(RunningTweens(), 0u);
  ExpectNear(CameraPosition(), second);
  EXPECT_FLOAT_EQ(camera->orthographicSize, camera_test::kCameraStartSize) << "checkpoint moves keep the size";
}
