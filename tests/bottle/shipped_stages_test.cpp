// The shipped scene leaves the camera to the stages; every shipped stage brings its own camera
// object with the in-game manager, wired to its one bottle.

#include <gtest/gtest.h>

#include <string>

#include "bottle/bottle_controller.h"
#include "bottle/in_game_manager.h"
#include "camera/main_camera_controller.h"
#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"

namespace {

TEST(ShippedStages, TheSceneHasNoCameraAndEachStageBringsItsOwnWiredToItsBottle) {
  engine::Assets assets(std::string(TUMBIX_SOURCE_DIR) + "/assets");
  {
    // The shipped scene lives in a block of its own and is gone before the first stage is placed.
    engine::Scene scene;
    assets.LoadScene(scene, "scene");
    EXPECT_TRUE(scene.FindObjectsOfType<engine::Camera>().empty()) << "a camera of the scene would draw over the stage's";
  }
  for (int n = 1; n <= 10; ++n) {
    const std::string stage = "stages/stage" + std::to_string(n);
    SCOPED_TRACE(stage);
    // Each stage gets a fresh scene, so the counts below are of its own objects alone.
    engine::Scene scene;
    engine::Instantiate(scene, assets.LoadPrefab(stage));
    // These stop the test when they fail, because the lines below dereference what the searches
    // return.
    ASSERT_EQ(scene.FindObjectsOfType<engine::Camera>().size(), 1u);
    ASSERT_EQ(scene.FindObjectsOfType<MainCameraController>().size(), 1u);
    ASSERT_EQ(scene.FindObjectsOfType<BottleController>().size(), 1u);
    ASSERT_EQ(scene.FindObjectsOfType<InGameManager>().size(), 1u);
    const InGameManager& inGame = *scene.FindObjectOfType<InGameManager>();
    // With exactly one of each type present, the search can only return the stage's own object. No
    // frame has run yet, so the references must be in place straight after instantiation.
    EXPECT_EQ(inGame.bottleController.Get(), scene.FindObjectOfType<BottleController>());
    EXPECT_EQ(inGame.mainCameraController.Get(), scene.FindObjectOfType<MainCameraController>());
    const MainCameraController& camera = *scene.FindObjectOfType<MainCameraController>();
    // Checked for null first, as the next line reads through it.
    ASSERT_NE(camera.cameraView(), nullptr);
    EXPECT_EQ(camera.cameraView()->mainCamera.Get(), scene.FindObjectOfType<engine::Camera>());
    EXPECT_TRUE(scene.FindObjectOfType<engine::Camera>()->gameObject().CompareTag("MainCamera"));
  }
}

}  // namespace
