// The stages the scene plays, in its order: each one validates and is built as a stage of this
// game is (one camera, one bottle, one to three ropes, a course two to four screens tall,
// checkpoint lines down it in rising order, data for every box and line); together they use
// every gimmick. Then each is played headless through the real input path: cut well it clears
// within 6,000 frames; never cut, or with its last rope left, it fails (and so ends).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bottle/bottle_controller.h"
#include "camera/camera_line_view.h"
#include "camera/main_camera_controller.h"
#include "course/destroy_point_view.h"
#include "course/generater_view.h"
#include "course/rate_up_box_view.h"
#include "course/rope_parent_controller.h"
#include "course/triangle_block_view.h"
#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/gimmick_initialize_controller.h"
#include "game/stage_setting.h"
#include "game/tumbix_game_manager.h"
#include "tests/stages/stage_play.h"
#include "tests/support/process.h"

namespace {

constexpr int kFrameBudget = 6000;
constexpr float kScreenHeight = 16.0f;  // the stage camera's orthographic size is 8

std::string AssetsRoot() { return std::string(TUMBIX_SOURCE_DIR) + "/assets"; }

// The stages in play order, as resource paths; the scene lists exactly these.
const std::vector<std::string> kStages = {"stages/stage1", "stages/stage2", "stages/stage3", "stages/stage4", "stages/stage5",
                                          "stages/stage6", "stages/stage7", "stages/stage8", "stages/stage9", "stages/stage10"};

// The scene's stage list, as resource paths.
std::vector<std::string> ShippedStages() {
  engine::Assets assets(AssetsRoot());
  engine::Scene scene;
  assets.LoadScene(scene, "scene");
  std::vector<std::string> paths;
  for (const engine::PrefabRef& stage : scene.FindObjectOfType<TumbixGameManager>()->stageTemplates) paths.push_back(stage.path());
  return paths;
}

TEST(ShippedStageFiles, TheSceneAndEveryStageFileValidate) {
  EXPECT_EQ(ShippedStages(), kStages);
  std::string command = std::string(TUMBIX_EXECUTABLE) + " validate " + AssetsRoot() + "/scene.json";
  for (const std::string& stage : ShippedStages()) command += " " + AssetsRoot() + "/" + stage + ".json";
  const testing_support::CommandResult result = testing_support::RunCommand(command + " 2>&1");
  EXPECT_EQ(result.status, 0) << result.output;
}

// What one stage holds, as its template builds it.
struct StageContents {
  std::set<int> upRates;
  int minusBoxes = 0, slidingBoxes = 0, triangles = 0, slidingBlocks = 0, destroyPoints = 0, ropes = 0;
};

StageContents Inspect(const std::string& path) {
  SCOPED_TRACE(path);
  engine::Assets assets(AssetsRoot());
  engine::Scene scene;
  engine::GameObject& root = engine::Instantiate(scene, assets.LoadPrefab(path));
  StageContents contents;

  EXPECT_EQ(scene.FindObjectsOfType<engine::Camera>().size(), 1u);
  EXPECT_EQ(scene.FindObjectsOfType<MainCameraController>().size(), 1u);
  EXPECT_EQ(scene.FindObjectsOfType<BottleController>().size(), 1u);
  EXPECT_EQ(scene.FindObjectsOfType<GeneraterView>().size(), 1u);
  const StageSetting& setting = *root.GetComponent<StageSetting>();
  EXPECT_GT(setting.tumbixScoreDenom, setting.startTumbixNum) << "the batch alone never clears";
  EXPECT_GT(setting.maxTumbixInBottle, 0);

  // Every box and line has its data, and the lines fire in rising order down the course.
  const GimmickInitializeController& gimmicks = *root.GetComponent<GimmickInitializeController>();
  EXPECT_EQ(gimmicks.rateUpBoxViews.size(), setting.rateUpBoxDatas.size());
  EXPECT_EQ(gimmicks.cameraLineViews.size(), setting.cameraLineDatas.size());
  EXPECT_GE(gimmicks.cameraLineViews.size(), 2u);
  float lastY = 1e9f, lastCamera = 1e9f;
  uint32_t lastPoint = 0;
  for (size_t i = 0; i < std::min(gimmicks.cameraLineViews.size(), setting.cameraLineDatas.size()); ++i) {
    const float y = gimmicks.cameraLineViews[i]->transform().position().y;
    const CameraLineData& data = *setting.cameraLineDatas[i];
    EXPECT_LT(y, lastY);
    EXPECT_LT(data.pointPosition.y, lastCamera);
    EXPECT_GT(static_cast<uint32_t>(data.checkPoint), lastPoint);
    lastY = y;
    lastCamera = data.pointPosition.y;
    lastPoint = static_cast<uint32_t>(data.checkPoint);
  }

  // Two to four screens from the generator to the bottle's foot.
  const float height = scene.FindObjectOfType<GeneraterView>()->transform().position().y -
                       scene.FindObjectOfType<BottleController>()->transform().position().y;
  EXPECT_GE(height, 2.0f * kScreenHeight);
  EXPECT_LE(height, 4.0f * kScreenHeight);

  for (size_t i = 0; i < setting.rateUpBoxDatas.size(); ++i) {
    const RateUpBoxData& data = *setting.rateUpBoxDatas[i];
    if (data.kind == RateBoxKindEnum::Up) contents.upRates.insert(data.rate);
    if (data.kind == RateBoxKindEnum::Minus) ++contents.minusBoxes;
    if (i < gimmicks.rateUpBoxViews.size() && gimmicks.rateUpBoxViews[i]->isMove) ++contents.slidingBoxes;
  }
  for (const TriangleBlockView* block : scene.FindObjectsOfType<TriangleBlockView>()) {
    const bool wedge = block->gameObject().name().rfind("Triangle", 0) == 0;
    (wedge ? contents.triangles : contents.slidingBlocks) += 1;
  }
  contents.destroyPoints = static_cast<int>(scene.FindObjectsOfType<DestroyPointView>().size());
  contents.ropes = static_cast<int>(scene.FindObjectsOfType<RopeParentController>().size());
  EXPECT_GE(contents.ropes, 1);
  EXPECT_LE(contents.ropes, 3);
  return contents;
}

TEST(ShippedStageFiles, TenStagesBuiltAsStagesAreThatTogetherUseEveryGimmick) {
  StageContents all;
  std::set<int> ropeCounts;
  for (const std::string& stage : kStages) {
    const StageContents one = Inspect(stage);
    all.upRates.insert(one.upRates.begin(), one.upRates.end());
    all.minusBoxes += one.minusBoxes;
    all.slidingBoxes += one.slidingBoxes;
    all.triangles += one.triangles;
    all.slidingBlocks += one.slidingBlocks;
    all.destroyPoints += one.destroyPoints;
    ropeCounts.insert(one.ropes);
  }
  EXPECT_EQ(*all.upRates.begin(), 2);
  EXPECT_EQ(*all.upRates.rbegin(), 10);
  EXPECT_GE(all.upRates.size(), 5u) << "Up boxes of several rates";
  EXPECT_GT(all.minusBoxes, 0);
  EXPECT_GT(all.slidingBoxes, 0);
  EXPECT_GT(all.triangles, 0);
  EXPECT_GT(all.slidingBlocks, 0);
  EXPECT_GT(all.destroyPoints, 0);
  EXPECT_EQ(ropeCounts, (std::set<int>{1, 2, 3}));
}

class ShippedStagePlay : public ::testing::TestWithParam<std::string> {
 protected:
  std::string file() const { return AssetsRoot() + "/" + GetParam() + ".json"; }
};

TEST_P(ShippedStagePlay, CutWellItClearsWithinTheFrameBudget) {
  const StagePlayResult played = PlayStage(file(), 3, kFrameBudget);
  EXPECT_EQ(played.result, "clear") << played.tumbixScore << " of " << played.tumbixDenom;
  EXPECT_EQ(played.ropesCut, played.ropes);
  EXPECT_GE(played.tumbixScore, played.tumbixDenom);
  EXPECT_GT(played.rubyScore, 0);
}

TEST_P(ShippedStagePlay, NeverCutItEndsInAFailAndSoDoesItWithItsLastRopeLeft) {
  const StagePlayResult never = PlayStage(file(), 0, kFrameBudget);
  EXPECT_EQ(never.result, "fail") << "the side lane's pieces reach the bottle and its window closes";
  EXPECT_LT(never.tumbixScore, never.tumbixDenom);
  if (never.ropes > 1) {
    const StagePlayResult partly = PlayStage(file(), never.ropes - 1, kFrameBudget);
    EXPECT_EQ(partly.result, "fail") << partly.tumbixScore << " of " << partly.tumbixDenom;
  }
}

INSTANTIATE_TEST_SUITE_P(Scene, ShippedStagePlay, ::testing::ValuesIn(kStages),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(info.param.find('/') + 1);
                         });

}  // namespace
