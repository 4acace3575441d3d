// The bottle zoom moves the camera and changes its orthographic size side by side, and is done
// when the longer of the two has ended; the zoom out uses the stage's away values.

#include "camera_rig.h"

using camera_test::CameraRigTest;
using engine::Vec3;

namespace {

class BottleZoomTest : public CameraRigTest {
 protected:
  void SetUp() override {
    TumbixBottleData& data = setting->tumbixBottleData;
    data.cameraMoveToBottlePos = {0.0f, -12.0f, -10.0f};
    data.cameraMoveToBottleSpeed = 1.0f;
    data.cameraZoomInBottleDepth = 4.0f;
    data.cameraZoomInBottleSpeed = 2.0f;
    data.cameraAwayFromBottlePos = {0.0f, -8.0f, -10.0f};
    data.cameraAwayFromBottleSpeed = 1.5f;
    data.cameraZoomOutFromBottleDepth = 9.0f;
    data.cameraZoomOutFromBottleSpeed = 0.5f;
  }

  // Frames run until `task` is done (at most `limit`), or -1.
  int FramesUntilDone(const engine::Task<void>& task, int limit = 600) {
    for (int frame = 1; frame <= limit; ++frame) {
      scene.RunFrame(1.0f / 60.0f);
      if (task.IsDone()) return frame;
    }
    return -1;
  }
};

}  // namespace

TEST_F(BottleZoomTest, ZoomInIsDoneWhenTheLongerTweenEnds) {
  engine::Task<void> zoom = controller->ZoomInBottle();
  scene.RunFrames(61);
  EXPECT_FLOAT_EQ(CameraPosition().y, -12.0f) << "the 1 s move has settled";
  EXPECT_GT(camera->orthographicSize, 4.0f) << "the 2 s size change runs on";
  EXPECT_FALSE(zoom.IsDone());
  const int more = FramesUntilDone(zoom);
  EXPECT_NEAR(61 + more, 120, 1) << "done after 2 s, the longer of the two";
  EXPECT_FLOAT_EQ(camera->orthographicSize, 4.0f);
  zoom.Result();
}

TEST_F(BottleZoomTest, ZoomOutUsesTheAwayValuesAndWaitsForTheMove) {
  engine::Task<void> zoom = controller->ZoomOutBottle();
  const int frames = FramesUntilDone(zoom);
  EXPECT_NEAR(frames, 90, 1) << "the 1.5 s move is the longer here";
  EXPECT_FLOAT_EQ(CameraPosition().y, -8.0f);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 9.0f);
}

TEST_F(BottleZoomTest, ZoomToBottleResolvesTrueAndEasesQuadratically) {
  engine::Task<bool> zoom = view->ZoomToBottle({4.0f, 0.0f, -10.0f}, 1.0f, 6.0f, 1.0f);
  scene.RunFrames(30);  // quadratic ease-out covers 0.75 of the way at half time
  EXPECT_NEAR(CameraPosition().x, 3.0f, 0.01f);
  EXPECT_NEAR(camera->orthographicSize, 8.0f - 2.0f * 0.75f, 0.01f);
  scene.RunFrames(31);
  ASSERT_TRUE(zoom.IsDone());
  EXPECT_TRUE(zoom.Result());
}
