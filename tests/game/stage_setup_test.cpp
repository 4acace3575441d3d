/*
 * Exercises the parts that set up a stage, on scenes built in code instead of loaded from assets.
 * Stage settings hold lists of data, the gimmick initialiser copies each entry to the view at the
 * same index, and the stage manager clears the counters, sets the targets and starts the first
 * batch of pieces. The remaining tests cover the time scale, which belongs to the scene and not to
 * the stage, and the controllers that switch objects on and off. Time passes only when a test runs
 * frames, so whatever is checked before that must happen within the call itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "camera/camera_line_view.h"
#include "course/ball_pool.h"
#include "course/generater_view.h"
#include "course/rate_up_box_view.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/task/scheduler.h"
#include "engine/ui/world_text.h"
#include "game/course_object_controller.h"
#include "game/gimmick_initialize_controller.h"
#include "base/required.h"
#include "game/scene_controller.h"
#include "game/score_manager.h"
#include "game/stage_manager.h"
#include "game/stage_setting.h"

namespace {

// A stage built in code: settings, a gimmick initialiser with `boxes` rate boxes and `lines`
// checkpoint lines, a generator and a stage manager; the score manager and the pool in the scene.
struct CodeStage {
  // The scene owns all the objects; the pointers below only refer into it and are valid as long as
  // this struct lives.
  engine::Scene scene;
  ScoreManager* score = nullptr;
  StageSetting* setting = nullptr;
  GimmickInitializeController* gimmicks = nullptr;
  GeneraterView* generator = nullptr;
  StageManager* manager = nullptr;
  std::vector<RateUpBoxView*> boxes;
  std::vector<CameraLineView*> lines;

  // Only creates and connects components. No frame is run and Initialize is not called, so a test
  // can still fill in the settings before either.
  CodeStage(int boxCount, int lineCount) {
    score = &scene.CreateGameObject("Score").AddComponent<ScoreManager>();
    scene.CreateGameObject("Pool").AddComponent<BallPool>();
    engine::GameObject& root = scene.CreateGameObject("Stage");
    setting = &root.AddComponent<StageSetting>();
    gimmicks = &root.AddComponent<GimmickInitializeController>();
    manager = &root.AddComponent<StageManager>();
    generator = &scene.CreateGameObject("Generator", &root.transform()).AddComponent<GeneraterView>();
    manager->gimmickInitController = gimmicks;
    manager->generaterView = generator;
    for (int i = 0; i < boxCount; ++i) {
      engine::GameObject& box = scene.CreateGameObject("Box", &root.transform());
      RateUpBoxView& view = box.AddComponent<RateUpBoxView>();
      view.meshRenderer = &box.AddComponent<engine::MeshRenderer>();
      view.rateNumText = &scene.CreateGameObject("Label", &box.transform()).AddComponent<engine::WorldText>();
      // A marker text: a label that still reads this was never touched by the initialiser.
      view.rateNumText->SetText("template");
      boxes.push_back(&view);
      // Views are appended in the same order to both lists, so boxes[i] is the view that receives
      // the data at index i.
      gimmicks->rateUpBoxViews.emplace_back(&view);
    }
    for (int i = 0; i < lineCount; ++i) {
      CameraLineView& line = scene.CreateGameObject("Line", &root.transform()).AddComponent<CameraLineView>();
      // These values differ from the data the tests supply, so an untouched line can be told from
      // an initialised one.
      line.checkPoint = CheckPointEnum::Point10;
      line.cameraMovePos = {7, 7, 7};
      lines.push_back(&line);
      gimmicks->cameraLineViews.emplace_back(&line);
    }
  }
};

RateUpBoxData BoxData(RateBoxKindEnum kind, int rate) {
  RateUpBoxData data;
  data.kind = kind;
  data.rate = rate;
  // Every call makes a new material, which lets a test identify the data slot a box took its
  // material from.
  data.mat = engine::Material::Create("Unlit/Color", engine::Color{1, 0, 0, 1});
  return data;
}

CameraLineData LineData(CheckPointEnum point, int passMax, engine::Vec3 position, float speed) {
  CameraLineData data;
  data.checkPoint = point;
  data.PassBallMax = passMax;
  data.pointPosition = position;
  data.cameraMoveSpeed = speed;
  return data;
}

TEST(StageSettingTest, DataSlotsExistOnlyBelowTheListLength) {
  engine::Scene scene;
  StageSetting& setting = scene.CreateGameObject("Stage").AddComponent<StageSetting>();
  EXPECT_FALSE(setting.ExistRateUpBoxDatas(0));
  EXPECT_FALSE(setting.ExistCameraLineDatas(0));
  // Two slots make indices 0 and 1 valid, even though the second holds nothing. Index 2 and index
  // -1 are both out of range and must answer false instead of reading the list.
  setting.rateUpBoxDatas = {BoxData(RateBoxKindEnum::Up, 2), std::nullopt};
  setting.cameraLineDatas = {LineData(CheckPointEnum::Point01, 0, {}, 1)};
  EXPECT_TRUE(setting.ExistRateUpBoxDatas(0));
  EXPECT_TRUE(setting.ExistRateUpBoxDatas(1)) << "an empty slot still counts; initialising from it is the error";
  EXPECT_FALSE(setting.ExistRateUpBoxDatas(2));
  EXPECT_FALSE(setting.ExistRateUpBoxDatas(-1));
  EXPECT_TRUE(setting.ExistCameraLineDatas(0));
  EXPECT_FALSE(setting.ExistCameraLineDatas(1));
}

TEST(StageSettingTest, DefaultsOfANewComponent) {
  engine::Scene scene;
  const StageSetting& setting = scene.CreateGameObject("Stage").AddComponent<StageSetting>();
  EXPECT_EQ(setting.timeScale, 1.0f);
  EXPECT_EQ(setting.tumbixScoreDenom, 0);
  EXPECT_EQ(setting.rubyScoreDenom, 0);
  EXPECT_EQ(setting.startTumbixNum, 1);
  EXPECT_EQ(setting.maxTumbixInBottle, 400);
  EXPECT_EQ(setting.tumbixBottleData.cameraZoomInBottleDepth, 0.0f);
  // A default-constructed line moves the camera at speed 1, not 0, and belongs to no checkpoint.
  const CameraLineData line;
  EXPECT_EQ(line.cameraMoveSpeed, 1.0f);
  EXPECT_EQ(line.checkPoint, CheckPointEnum::None);
}

TEST(StageSettingTest, TimeScaleIsSetOnTheFirstFrameAndOutlivesTheStage) {
  engine::Scene scene;
  engine::GameObject& stage = scene.CreateGameObject("Stage");
  stage.AddComponent<StageSetting>().timeScale = 2.0f;
  // Adding the component changes nothing yet; the scale is applied when the first frame runs.
  EXPECT_EQ(scene.time().timeScale, 1.0f);
  scene.RunFrame(0.1f);
  EXPECT_EQ(scene.time().timeScale, 2.0f);
  EXPECT_FLOAT_EQ(scene.time().deltaTime, 0.1f) << "the first frame's time was already advanced at 1";
  scene.RunFrame(0.1f);
  // The new scale takes effect one frame late: 0.1 s at scale 2 gives 0.2 s here, while the frame
  // before still gave 0.1 s.
  EXPECT_FLOAT_EQ(scene.time().deltaTime, 0.2f);
  // Destroying the stage does not restore the scale. The value stays at 2 until another stage sets
  // its own, so every stage has to bring the scale it needs.
  scene.Destroy(stage);
  scene.RunFrame(0.1f);
  EXPECT_EQ(scene.time().timeScale, 2.0f);
  EXPECT_FLOAT_EQ(scene.time().deltaTime, 0.2f);

  scene.CreateGameObject("Next").AddComponent<StageSetting>().timeScale = 0.5f;
  scene.RunFrame(0.1f);
  EXPECT_EQ(scene.time().timeScale, 0.5f);
}

TEST(GimmickInitializeTest, ViewsTakeTheDataAtTheirIndexAndTheRestStayAsTheTemplateMadeThem) {
  // There are more views than data on purpose: two entries for three boxes and two for four lines,
  // leaving one box and two lines without data.
  CodeStage stage(3, 4);
  stage.setting->rateUpBoxDatas = {BoxData(RateBoxKindEnum::Up, 2), BoxData(RateBoxKindEnum::Minus, 3)};
  stage.setting->cameraLineDatas = {LineData(CheckPointEnum::Point01, 0, {1, 2, 3}, 0.5f),
                                    LineData(CheckPointEnum::Point02, 5, {4, 5, 6}, 2.0f)};
  stage.gimmicks->Initialize();

  EXPECT_TRUE(stage.boxes[0]->isInit());
  EXPECT_EQ(stage.boxes[0]->kind(), RateBoxKindEnum::Up);
  EXPECT_EQ(stage.boxes[0]->rate(), 2);
  // The box shares the very material object held in the settings; it does not get one of its own.
  EXPECT_EQ(stage.boxes[0]->meshRenderer->material(), stage.setting->rateUpBoxDatas[0]->mat);
  // The label is built from kind and rate: Up with 2 reads "x 2", and Minus with 3 reads "- 3".
  EXPECT_EQ(stage.boxes[0]->rateNumText->text, "x 2");
  EXPECT_EQ(stage.boxes[1]->rateNumText->text, "- 3");
  EXPECT_EQ(stage.boxes[2]->rateNumText->text, "template");
  EXPECT_EQ(stage.boxes[1]->kind(), RateBoxKindEnum::Minus);
  EXPECT_EQ(stage.boxes[1]->rate(), 3);
  EXPECT_FALSE(stage.boxes[2]->isInit());
  EXPECT_EQ(stage.boxes[2]->meshRenderer->material(), nullptr);

  EXPECT_EQ(stage.lines[0]->checkPoint, CheckPointEnum::Point01);
  EXPECT_EQ(stage.lines[0]->passBallMax(), 0);
  EXPECT_EQ(stage.lines[0]->cameraMovePos, engine::Vec3(1, 2, 3));
  EXPECT_EQ(stage.lines[0]->cameraMoveSpeed, 0.5f);
  EXPECT_EQ(stage.lines[1]->checkPoint, CheckPointEnum::Point02);
  EXPECT_EQ(stage.lines[1]->passBallMax(), 5);
  for (int i : {2, 3}) {
    EXPECT_EQ(stage.lines[i]->checkPoint, CheckPointEnum::Point10);
    EXPECT_EQ(stage.lines[i]->cameraMovePos, engine::Vec3(7, 7, 7));
    EXPECT_EQ(stage.lines[i]->cameraMoveSpeed, 1.0f);
  }
}

TEST(GimmickInitializeTest, WithoutBoxDataTheLinesAreStillInitialised) {
  CodeStage stage(2, 1);
  // The box list is left empty, which must not end the initialisation early. The line list has two
  // entries for one view, so the second has no receiver.
  stage.setting->cameraLineDatas = {LineData(CheckPointEnum::Point03, 1, {}, 1), LineData(CheckPointEnum::Point04, 1, {}, 1)};
  stage.gimmicks->Initialize();
  EXPECT_FALSE(stage.boxes[0]->isInit());
  EXPECT_FALSE(stage.boxes[1]->isInit());
  EXPECT_EQ(stage.lines[0]->checkPoint, CheckPointEnum::Point03) << "data beyond the views is ignored";
}

TEST(GimmickInitializeTest, AnEmptyDataSlotForAViewIsAnError) {
  CodeStage stage(2, 0);
  stage.setting->rateUpBoxDatas = {BoxData(RateBoxKindEnum::Up, 2), std::nullopt};
  // The exception is caught by hand because its text is compared too: it must name the list and
  // the index of the empty slot.
  try {
    stage.gimmicks->Initialize();
    FAIL() << "expected an error";
  } catch (const MissingReferenceError& e) {
    EXPECT_STREQ(e.what(), "StageSetting.rateUpBoxDatas[1] is empty");
  }
  // Boxes are handled in index order and the error does not roll anything back, so box 0 keeps its
  // data.
  EXPECT_TRUE(stage.boxes[0]->isInit()) << "boxes before the empty slot were initialised";
}

TEST(StageManagerTest, InitializeClearsTheCountersAndStartInGameSetsTargetsAfterTheBatch) {
  CodeStage stage(0, 0);
  // The counters start out nonzero so that clearing them is visible. The best score is also set,
  // because it must survive.
  stage.score->SetTumbixScore(9);
  stage.score->SetRubyScore(4);
  stage.score->SetBestRubyScore(120);
  stage.setting->tumbixScoreDenom = 30;
  stage.setting->rubyScoreDenom = 5;
  stage.setting->startTumbixNum = 3;
  // The interval for each piece is shortened so that the batch ends within a few frames.
  stage.generator->durationMilSec = 100;
  stage.manager->Initialize();
  EXPECT_EQ(stage.score->TumbixScore(), 0);
  EXPECT_EQ(stage.score->RubyScore(), 0);
  EXPECT_EQ(stage.score->BestRubyScore(), 120);

  engine::Task<void> play = stage.manager->StartInGame();
  // The targets are in place as soon as the call returns, before any frame has run and while the
  // pieces are still to come.
  EXPECT_EQ(stage.score->TumbixDenom(), 30);
  EXPECT_EQ(stage.score->RubyDenom(), 5);
  // Three pieces of 100 ms each at 1/60 s per frame: done after 0.3 s of game time.
  stage.scene.RunFrames(17);
  EXPECT_FALSE(play.IsDone());
  stage.scene.RunFrames(2);
  EXPECT_TRUE(play.IsDone());
}

TEST(StageManagerTest, NoStartingPiecesCompletesAtOnce) {
  CodeStage stage(0, 0);
  stage.setting->startTumbixNum = 0;
  engine::Task<void> play = stage.manager->StartInGame();
  EXPECT_TRUE(play.IsDone());
  // A negative count behaves like zero: the task is finished on return, with no frame run.
  stage.setting->startTumbixNum = -2;
  EXPECT_TRUE(stage.manager->StartInGame().IsDone());
}

TEST(CourseObjectTest, PlayAndResultObjectsAlwaysShowOpposite) {
  engine::Scene scene;
  engine::GameObject& course = scene.CreateGameObject("Course");
  course.SetTag("Course");
  CourseObjectView& view = course.AddComponent<CourseObjectView>();
  CourseObjectController& controller = course.AddComponent<CourseObjectController>();
  controller.view = &view;
  engine::GameObject& play = scene.CreateGameObject("InGame", &course.transform());
  engine::GameObject& result = scene.CreateGameObject("Result", &course.transform());
  view.inGameObj = &play;
  view.resultGameObj = &result;

  // The result state is entered first, since both objects are created active and ToStart alone
  // would not show that the play object is switched back on.
  controller.ToResult();
  EXPECT_FALSE(play.activeSelf());
  EXPECT_TRUE(result.activeSelf());
  controller.ToStart();
  EXPECT_TRUE(play.activeSelf());
  EXPECT_FALSE(result.activeSelf());
  // Asking for the state that already holds must leave both objects as they are.
  view.SetActiveInGame(true);
  EXPECT_TRUE(play.activeSelf());
  EXPECT_FALSE(result.activeSelf());
}

TEST(SceneControllerTest, HidesTheStartUIAndShowsTheClearUI) {
  engine::Scene scene;
  SceneController& controller = scene.CreateGameObject("SceneController").AddComponent<SceneController>();
  engine::GameObject& start = scene.CreateGameObject("StartUI");
  engine::GameObject& clear = scene.CreateGameObject("ClearUI");
  // Hidden beforehand, so the checks can show that leaving the start screen does not bring up the
  // clear screen by itself.
  clear.SetActive(false);
  controller.StartUIObj = &start;
  controller.ClearUIObj = &clear;
  controller.GoToGameFromStart();
  EXPECT_FALSE(start.activeSelf());
  EXPECT_FALSE(clear.activeSelf());
  controller.GotToClearFromGame();
  EXPECT_TRUE(clear.activeSelf());
  EXPECT_EQ(SceneController::Instance(), &controller);
}

}  // namespace
