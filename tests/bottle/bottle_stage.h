#pragma once
// The game's fixture scene with the shipped bottle and camera prefabs placed on the stage in
// play, the way stage templates place them, and the stage's in-game manager wired to both.

#include <algorithm>
#include <string>
#include <string_view>

#include "bottle/bottle_controller.h"
#include "bottle/bottle_view.h"
#include "bottle/in_game_manager.h"
#include "bottle/water_splash_view.h"
#include "camera/main_camera_controller.h"
#include "course/ball_pool.h"
#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/stage_manager.h"
#include "game/stage_setting.h"
#include "tests/game/game_test_scene.h"

namespace bottle_test {

// The shipped asset folder; kept for the whole run, as prefabs point back to their store.
inline engine::Assets& ShippedAssets() {
  static engine::Assets assets(std::string(TUMBIX_SOURCE_DIR) + "/assets");
  return assets;
}

class BottleStageTest : public game_test::GameTest {
 protected:
  // Loads the fixture up to its start screen and places a bottle and the camera object on the
  // stage; with `shippedPieces` the pool hands out the shipped piece.
  void PlaceBottle(bool shippedPieces = false) {
    Load();
    if (shippedPieces) {
      BallPool& pool = *scene->Find("BallPool")->GetComponent<BallPool>();
      pool.ballTemplate = ShippedAssets().LoadPrefab("prefabs/ball");
      pool.rubyRate = 0;
    }
    ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
    engine::GameObject& stageRoot = manager().currentStageManager()->gameObject();
    setting = stageRoot.GetComponent<StageSetting>();
    engine::GameObject& bottleObject = engine::Instantiate(*scene, ShippedAssets().LoadPrefab("prefabs/bottle"), &stageRoot.transform());
    engine::GameObject& cameraObject =
        engine::Instantiate(*scene, ShippedAssets().LoadPrefab("prefabs/main_camera"), &stageRoot.transform());
    bottleRoot = &bottleObject;
    bottle = bottleObject.GetComponent<BottleController>();
    view = bottleObject.GetComponent<BottleView>();
    splash = Part("Splash").GetComponent<WaterSplashView>();
    camera = cameraObject.GetComponent<MainCameraController>();
    inGame = cameraObject.GetComponent<InGameManager>();
    inGame->bottleController = bottle;
  }

  // A part of the bottle by its path below the bottle, "Splash/Top".
  engine::GameObject& Part(const std::string& path) const {
    engine::Transform* at = &bottleRoot->transform();
    size_t begin = 0;
    while (at != nullptr && begin <= path.size()) {
      const size_t end = std::min(path.find('/', begin), path.size());
      at = at->Find(std::string_view(path).substr(begin, end - begin));
      begin = end + 1;
    }
    EXPECT_NE(at, nullptr) << path;
    return at->gameObject();
  }
  float SplashTop() const { return Part("Splash/Top").transform().localPosition().y; }

  engine::GameObject* bottleRoot = nullptr;
  StageSetting* setting = nullptr;
  BottleController* bottle = nullptr;
  BottleView* view = nullptr;
  WaterSplashView* splash = nullptr;
  MainCameraController* camera = nullptr;
  InGameManager* inGame = nullptr;
};

}  // namespace bottle_test
