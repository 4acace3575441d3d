/*
 * Plays the fixture scene through the game manager and checks a stage's whole cycle: start-up, the
 * covered load, the start screen, and then the next stage or a retry. The stored stage number
 * selects the template and the level, NextStage writes progress back under scrambled names, and
 * the recording services show which events went out. Load creates the scene without running it, so
 * tests change fields or stored entries around that call and before the first frame, when start-up
 * reads them. Later tests cover overlapping loads, failing loads, platform differences and the
 * status queries.
 */
#include "game/tumbix_game_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "base/required.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"
#include "game/stage_setting.h"
#include "game_test_scene.h"
#include "save/encrypted_prefs.h"
#include "save/encrypter.h"
#include "ui/clear_ui_controller.h"

namespace {

using game_test::GameTest;

// Inactive objects are found as well, which the checks on a hidden fade or label rely on. The path
// must exist in the scene.
engine::GameObject& Object(engine::Scene& scene, const char* path) {
  engine::GameObject* object = scene.Find(path);
  EXPECT_NE(object, nullptr) << path;
  return *object;
}

// Stores an int the way the game does, under the game's key, before the game starts.
void StoreInt(engine::PlatformPrefs& prefs, const char* name, int value) {
  // Name and value are both enciphered under the same key. The same name must always give the same
  // text, otherwise the game could not find the entry again.
  const Encrypter scrambler(game_test::kPreferenceKey);
  prefs.SetString(scrambler.Encipher(name), scrambler.Encipher(std::to_string(value)));
}

// Reverses StoreInt: looks the entry up by its enciphered name and returns the value as plain
// text, so numbers are compared as strings.
std::string StoredText(const engine::PlatformPrefs& prefs, const char* name) {
  const Encrypter scrambler(game_test::kPreferenceKey);
  return scrambler.Decrypt(prefs.GetString(scrambler.Encipher(name)));
}

TEST_F(GameTest, AFreshStartReachesTheStartScreenOnTheFirstTemplateAtLevelOne) {
  Load();
  // Load has only built the scene; the status changes once the first frame runs.
  EXPECT_EQ(manager().status(), GameStatusEnum::None);
  scene->RunFrame(1.0f / 60.0f);
  // Start-up ran on the first frame and the load is past its first wait: covered, loading.
  EXPECT_EQ(manager().status(), GameStatusEnum::NowLoading);
  EXPECT_TRUE(Object(*scene, "Canvas/Fade").activeSelf());
  EXPECT_EQ(Object(*scene, "Canvas/Fade").GetComponent<engine::Image>()->color.a, 1.0f);
  EXPECT_EQ(manager().stageNo(), 0);
  EXPECT_EQ(score().BestRubyScore(), 0);

  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  EXPECT_EQ(StageName(), "Stage1");
  EXPECT_EQ(score().StageLv(), 1);
  EXPECT_EQ(scene->Find("Stage1")->transform().position(), engine::Vec3(0, 1, 0)) << "cloned where the file places it";
  EXPECT_TRUE(Object(*scene, "Canvas/StartUI").activeSelf());
  EXPECT_FALSE(Object(*scene, "Canvas/Fade").activeSelf());
  // Only the alpha has faded to zero; the red, green and blue from the scene file are kept.
  EXPECT_EQ(Object(*scene, "Canvas/Fade").GetComponent<engine::Image>()->color,
            (engine::Color{0.1f, 0.2f, 0.3f, 0.0f}));

  // The stage was set up: targets, gimmicks, HUD, the pool's pieces.
  EXPECT_EQ(score().TumbixDenom(), 10);
  EXPECT_EQ(score().RubyDenom(), 1);
  EXPECT_EQ(Object(*scene, "Stage1/Course/InGame/Box/Label").GetComponent<engine::WorldText>()->text, "x 1");
  EXPECT_EQ(Object(*scene, "Canvas/HUD/Denom").GetComponent<engine::Text>()->text, "10");
  EXPECT_FALSE(Object(*scene, "Canvas/HUD/Num").activeSelf());
  EXPECT_EQ(scene->FindGameObjectsWithTag("Ball").size(), 0u) << "the pool's clones wait inactive";

  // The whole list is compared in order, so an additional event during start-up would fail here
  // too.
  ASSERT_EQ(services.events().size(), 3u);
  EXPECT_EQ(services.events()[0].event, "attribution_connect");
  EXPECT_EQ(services.events()[1].event, "analytics_initialize");
  EXPECT_EQ(services.events()[2].ToJsonLine(), R"({"event":"progression","status":"Start","name":"Stage1"})");
  EXPECT_EQ(services.requestedApiKeys(), std::vector<std::string>{game_test::kAttributionKey});
  EXPECT_TRUE(services.Analytics().initialized());
}

TEST_F(GameTest, TheStoredStageNumberChoosesTheTemplateAndTheLevel) {
  struct Case {
    int stored;
    const char* stage;
    int level;
  };
  // With three templates the index is the stored number modulo 3, and the level is the stored
  // number plus one. So 4 gives index 1, which is Stage2, at level 5. For -3 the remainder is 0,
  // which is Stage1, and the level is -2.
  for (const Case& c : {Case{0, "Stage1", 1}, Case{2, "Stage3", 3}, Case{4, "Stage2", 5}, Case{-3, "Stage1", -2}}) {
    SCOPED_TRACE(c.stored);
    // The store belongs to the fixture and is shared by all cases, so it is emptied before each
    // one.
    memoryPrefs.DeleteAll();
    StoreInt(memoryPrefs, "stageNo", c.stored);
    StoreInt(memoryPrefs, "bestScore", 120);
    services.Clear();
    Load();
    ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
    EXPECT_EQ(manager().stageNo(), c.stored);
    EXPECT_EQ(StageName(), c.stage);
    EXPECT_EQ(score().StageLv(), c.level);
    EXPECT_EQ(score().BestRubyScore(), 120);
    EXPECT_EQ(LastProgression(), "Start Stage" + std::to_string(c.level));
  }
}

TEST_F(GameTest, AnUnreadableSavedEntryIsLoggedAndStartsFromItsDefault) {
  const Encrypter scrambler(game_test::kPreferenceKey);
  // The two entries fail at different steps: "7a9" is not enciphered text at all, while "lots"
  // deciphers properly but is not a number. Neither may stop the start.
  memoryPrefs.SetString(scrambler.Encipher("stageNo"), "7a9");
  memoryPrefs.SetString(scrambler.Encipher("bestScore"), scrambler.Encipher("lots"));
  // The capture must exist before the first frame, because that is when the entries are read.
  engine::log::LogCapture log;
  Load();
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  EXPECT_TRUE(log.Contains("saved entry \"stageNo\" cannot be read"));
  EXPECT_TRUE(log.Contains("saved entry \"bestScore\" cannot be read"));
  EXPECT_EQ(StageName(), "Stage1");
  EXPECT_EQ(score().StageLv(), 1);
  EXPECT_EQ(score().BestRubyScore(), 0);
}

TEST_F(GameTest, NextStageSavesTheProgressAndLoadsTheNextTemplateWithoutAnEvent) {
  Load();
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  // The clear flow: the clear screen shows (its ranking list restores its position), rubies added.
  manager().StartResultUI();
  ClearUIController& clear = *Object(*scene, "Canvas").GetComponent<ClearUIController>();
  clear.DispClearUI(true);
  // The ranking list restores its position when a frame runs, so one is needed before the position
  // can be read.
  scene->RunFrame(1.0f / 60.0f);
  ASSERT_EQ(clear.GetWorldRankingContentPos(), 25940.0f);
  score().SetBestRubyScore(120 + 35);
  manager().EndResultUI();
  // Counted just before the call, so that the checks can separate what NextStage sends from what
  // the following load sends.
  const size_t progressions = ProgressionCount();
  engine::GameObject* played = scene->Find("Stage1");

  manager().NextStage();
  // Everything from here to the stored entries is checked with no frame in between, so NextStage
  // must have done it before returning.
  EXPECT_EQ(manager().status(), GameStatusEnum::NowLoading);
  EXPECT_EQ(scene->Find("Stage1"), nullptr) << "the played stage is gone at once";
  EXPECT_NE(played, nullptr);
  EXPECT_FALSE(Object(*scene, "Canvas/ClearUI").activeSelf());
  EXPECT_EQ(ProgressionCount(), progressions) << "NextStage sends no event";
  // The stored number has already moved on from 0 to 1, although the next stage is not loaded yet.
  EXPECT_EQ(StoredText(memoryPrefs, "stageNo"), "1");
  EXPECT_EQ(StoredText(memoryPrefs, "bestScore"), "155");
  EXPECT_EQ(StoredText(memoryPrefs, "contentPositionY"), "25940");

  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  EXPECT_EQ(StageName(), "Stage2");
  EXPECT_EQ(score().StageLv(), 2);
  EXPECT_EQ(LastProgression(), "Start Stage2");
  // The one additional event is the Start that the load sends when the new stage is ready.
  EXPECT_EQ(ProgressionCount(), progressions + 1);
  EXPECT_EQ(score().BestRubyScore(), 155);
  EXPECT_TRUE(Object(*scene, "Canvas/StartUI").activeSelf()) << "every stage start shows the start screen again";
}

TEST_F(GameTest, NextStageWithoutTheRankingListChangesAndWritesNothing) {
  Load();
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  ClearUIController& clear = *Object(*scene, "Canvas").GetComponent<ClearUIController>();
  clear.DispClearUI(true);
  manager().EndResultUI();
  // NextStage needs the list's scroll position for one of its entries, so without the list it
  // cannot save a complete set.
  clear.worldRankListController = nullptr;
  score().SetBestRubyScore(155);
  // Saving clears the pending flag, so a change seen after the call can only come from NextStage.
  memoryPrefs.Save();
  const size_t progressions = ProgressionCount();

  try {
    manager().NextStage();
    ADD_FAILURE() << "NextStage went on without the ranking list";
  } catch (const MissingReferenceError& e) {
    EXPECT_STREQ(e.what(), "ClearUIController.worldRankListController is not set");
  }
  // The error has to come before the first write. Otherwise a new stage number could be stored
  // without the score that belongs to it.
  EXPECT_FALSE(memoryPrefs.hasPendingChanges()) << "no entry was written";
  const Encrypter scrambler(game_test::kPreferenceKey);
  for (const char* name : {"stageNo", "bestScore", "contentPositionY"}) {
    EXPECT_FALSE(memoryPrefs.HasKey(scrambler.Encipher(name))) << name;
  }
  EXPECT_EQ(manager().stageNo(), 0);
  EXPECT_EQ(manager().status(), GameStatusEnum::ResultUIEnd);
  EXPECT_EQ(StageName(), "Stage1");
  EXPECT_TRUE(Object(*scene, "Canvas/ClearUI").activeSelf());
  // Thirty frames give a load that had been started by mistake time to show itself in the status.
  scene->RunFrames(30);
  EXPECT_EQ(manager().status(), GameStatusEnum::ResultUIEnd) << "no stage load started";
  EXPECT_EQ(ProgressionCount(), progressions);
}

TEST_F(GameTest, AStageLoadStartedDuringAnotherCancelsItAndPlaysOneStage) {
  // Overlapping at the load's first wait, and later, once the first load has cloned its stage.
  struct Case {
    const char* when;
    // Tells when the first load has reached the point at which the second one is to interrupt it.
    std::function<bool(TumbixGameManager&)> reached;
  };
  const std::vector<Case> cases = {
      {"covered, old stage gone", [](TumbixGameManager& m) { return m.status() == GameStatusEnum::NowLoading; }},
      {"stage cloned and starting", [](TumbixGameManager& m) { return m.currentStageManager() != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    services.Clear();
    Load();
    ASSERT_TRUE(scene->RunUntil([&] { return c.reached(manager()); }, 600));
    // Both points lie inside the load. In the second case the stage is already cloned, but the
    // start screen has not been reached, so the cancelled load leaves a stage behind that must be
    // removed.
    ASSERT_EQ(manager().status(), GameStatusEnum::NowLoading);
    // Starts the second load directly while the first is still waiting.
    manager().StartGame();
    ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
    scene->RunFrames(120);  // nothing of the first load comes back
    EXPECT_EQ(manager().status(), GameStatusEnum::StartUI);
    size_t stages = 0;
    // Each stage sits at the root of the scene, so a leftover clone would raise this count to 2.
    // The comparison adds 0 or 1 for each root.
    for (engine::GameObject* root : scene->rootObjects()) stages += root->GetComponent<StageManager>() != nullptr;
    EXPECT_EQ(stages, 1u) << "one stage in play";
    EXPECT_EQ(StageName(), "Stage1");
    EXPECT_FALSE(Object(*scene, "Canvas/Fade").activeSelf());
    EXPECT_EQ(LastProgression(), "Start Stage1");
  }
}

TEST_F(GameTest, AfterTheLastTemplateTheStagesRepeatWhileTheLevelRises) {
  Load();
  std::vector<std::string> stages;
  std::vector<int> levels;
  // Five rounds over three templates are enough to see the wrap: rounds four and five play Stage1
  // and Stage2 again, at levels 4 and 5.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
    stages.push_back(StageName());
    levels.push_back(score().StageLv());
    manager().NextStage();
  }
  EXPECT_EQ(stages, (std::vector<std::string>{"Stage1", "Stage2", "Stage3", "Stage1", "Stage2"}));
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(GameTest, RestartStageSendsFailWithTheStartsLevelAndPlaysTheSameTemplateAgain) {
  // Starting from 1 instead of 0 makes the retried stage differ from the default one, so falling
  // back to Stage1 would be noticed.
  StoreInt(memoryPrefs, "stageNo", 1);
  StoreInt(memoryPrefs, "bestScore", 40);
  Load();
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  ASSERT_EQ(LastProgression(), "Start Stage2");
  manager().InGameStart();
  manager().FailUI();
  Object(*scene, "Canvas/FailUI").SetActive(true);
  score().SetBestRubyScore(40);
  const auto storedBefore = memoryPrefs.committed();
  // Leaves nothing pending, so the last check can tell that a retry writes no entry.
  memoryPrefs.Save();

  manager().RestartStage();
  // The Fail event goes out during the call and carries level 2, the same as the Start event
  // before it.
  EXPECT_EQ(LastProgression(), "Fail Stage2");
  EXPECT_EQ(manager().status(), GameStatusEnum::NowLoading);
  EXPECT_FALSE(Object(*scene, "Canvas/FailUI").activeSelf());
  EXPECT_EQ(scene->Find("Stage2"), nullptr);

  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  EXPECT_EQ(StageName(), "Stage2");
  EXPECT_EQ(score().StageLv(), 2);
  EXPECT_EQ(LastProgression(), "Start Stage2");
  EXPECT_EQ(manager().stageNo(), 1);
  EXPECT_EQ(score().BestRubyScore(), 40);
  EXPECT_EQ(StoredText(memoryPrefs, "stageNo"), "1") << "nothing is stored by a retry";
  EXPECT_FALSE(memoryPrefs.hasPendingChanges());
}

TEST_F(GameTest, ATestStagePlaysOnceWithoutAnEventAndTheTemplatesFollow) {
  engine::GameObject* testStage = nullptr;
  Load();
  // The stage can only be cloned once Load has created the scene, and it must be assigned before
  // the first frame, when the manager chooses what to play.
  testStage = &engine::Instantiate(*scene, assets.LoadPrefab("stages/stage3"));
  testStage->SetName("TestStage");
  manager().testStage = testStage;

  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  EXPECT_EQ(StageName(), "TestStage");
  EXPECT_EQ(score().StageLv(), 0) << "the level is left as it was";
  EXPECT_EQ(ProgressionCount(), 0u);

  manager().RestartStage();
  // The level was never set for the test stage, so the event carries 0.
  EXPECT_EQ(LastProgression(), "Fail Stage0");
  // The field reads as null once its object is destroyed. The next load therefore goes on to the
  // templates, beginning with the stored number 0.
  EXPECT_EQ(manager().testStage, nullptr) << "the test stage is destroyed as the stage in play";
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  EXPECT_EQ(StageName(), "Stage1");
  EXPECT_EQ(LastProgression(), "Start Stage1");
}

TEST_F(GameTest, WithoutAFadeViewNothingLoads) {
  Load();
  // Removed before any frame has run, so start-up already finds no fade view and stops at
  // Initialize without choosing a stage.
  manager().fadeView = nullptr;
  scene->RunFrames(120);
  EXPECT_EQ(manager().status(), GameStatusEnum::Initialize);
  EXPECT_EQ(manager().currentStageManager(), nullptr);
  EXPECT_EQ(ProgressionCount(), 0u);
  EXPECT_EQ(services.Count("attribution_connect"), 1u) << "start-up itself still ran";
}

TEST_F(GameTest, AStageFileIsTheOnlyTemplateAndLevelsKeepCounting) {
  StoreInt(memoryPrefs, "stageNo", 1);
  // The prefab is put into the environment before it is installed, and it replaces the scene's own
  // list of templates.
  Load([&](GameEnvironment& environment) { environment.stageTemplate = assets.LoadPrefab("stages/stage3"); });
  std::vector<std::string> played;
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  played.push_back(StageName() + "@" + std::to_string(score().StageLv()));
  manager().RestartStage();
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  played.push_back(StageName() + "@" + std::to_string(score().StageLv()));
  manager().NextStage();
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  played.push_back(StageName() + "@" + std::to_string(score().StageLv()));
  // The stored 1 gives level 2, the retry keeps level 2, and NextStage raises it to 3. With a
  // single template the index is 0 each time, so the name never changes.
  EXPECT_EQ(played, (std::vector<std::string>{"Stage3@2", "Stage3@2", "Stage3@3"}));
}

TEST_F(GameTest, ErrorsInTheLoadAreLoggedAndLeaveTheScreenCovered) {
  struct Case {
    const char* name;
    std::vector<std::string> templates;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no templates", {}, "TumbixGameManager.stageTemplates is empty"},
      {"no stage manager", {"stages/no_manager"}, "StageManager on the stage's root NoManager"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load();
    // The list is changed after Load but before the first frame, so the load meets the broken
    // setup on its first attempt.
    manager().stageTemplates.clear();
    for (const std::string& path : c.templates) manager().stageTemplates.push_back(assets.LoadPrefab(path));
    engine::log::LogCapture log;
    scene->RunFrames(10);
    // The error does not leave RunFrames. It ends the load where it stands, so the status stays at
    // NowLoading and the fade still hides the scene.
    EXPECT_EQ(manager().status(), GameStatusEnum::NowLoading);
    EXPECT_TRUE(Object(*scene, "Canvas/Fade").activeSelf());
    EXPECT_TRUE(log.Contains(c.message)) << (log.lines().empty() ? "" : log.lines()[0]);
  }
}

TEST_F(GameTest, EachResumeConnectsTheAttributionClientAgain) {
  Load();
  scene->RunFrame(1.0f / 60.0f);
  EXPECT_EQ(services.Count("attribution_connect"), 1u);
  // Pausing alone connects nothing; only the return from a pause does. One connect at start-up and
  // two returns make three.
  scene->SendApplicationPause(true);
  EXPECT_EQ(services.Count("attribution_connect"), 1u);
  scene->SendApplicationPause(false);
  scene->SendApplicationPause(true);
  scene->SendApplicationPause(false);
  EXPECT_EQ(services.Count("attribution_connect"), 3u);
}

TEST_F(GameTest, OnlyIOSAsksForTrackingAuthorisationBeforeAnalyticsStart) {
  struct Case {
    GamePlatform platform;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {GamePlatform::Desktop, {"attribution_connect", "analytics_initialize"}},
      {GamePlatform::Android, {"attribution_connect", "analytics_initialize"}},
      {GamePlatform::IOS, {"attribution_connect", "tracking_authorization", "analytics_initialize"}},
  };
  for (const Case& c : cases) {
    services.Clear();
    Load([&](GameEnvironment& environment) { environment.platform = c.platform; });
    scene->RunFrame(1.0f / 60.0f);
    std::vector<std::string> names;
    for (const auto& event : services.events()) {
      // The load can already send its progression event, which is no part of the start-up order
      // compared here.
      if (event.event != "progression") names.push_back(event.event);
    }
    EXPECT_EQ(names, c.events);
  }
  services.Clear();
  // A refusal is the answer most likely to hold analytics back, so it is the one tried here.
  services.Analytics().SetTrackingAnswer(engine::TrackingAuthorizationStatus::Denied);
  Load([&](GameEnvironment& environment) { environment.platform = GamePlatform::IOS; });
  scene->RunFrame(1.0f / 60.0f);
  EXPECT_EQ(services.Count("analytics_initialize"), 1u) << "every answer starts analytics";
}

TEST_F(GameTest, StatusQueriesFollowTheStatus) {
  Load();
  struct Case {
    // A pointer to the method that sets the status, so one loop can drive all the cases.
    void (TumbixGameManager::*set)();
    GameStatusEnum status;
    bool canTouch, inGame, inDispResult, waitInGame;
  };
  const std::vector<Case> cases = {
      {&TumbixGameManager::InGameStart, GameStatusEnum::InGame, true, true, false, false},
      {&TumbixGameManager::StartInGame, GameStatusEnum::InGame, true, true, false, false},
      {&TumbixGameManager::StartResultUI, GameStatusEnum::ResultUI, true, false, true, false},
      {&TumbixGameManager::EndResultUI, GameStatusEnum::ResultUIEnd, false, false, false, false},
      {&TumbixGameManager::FailUI, GameStatusEnum::FailUI, false, false, false, false},
  };
  EXPECT_FALSE(manager().CanTouch()) << "None";
  // No frame runs inside this loop, so the answers depend on the status just set and not on the
  // course of a game.
  for (const Case& c : cases) {
    (manager().*c.set)();
    EXPECT_EQ(manager().status(), c.status);
    EXPECT_EQ(manager().CanTouch(), c.canTouch);
    EXPECT_EQ(manager().IsInGame(), c.inGame);
    EXPECT_EQ(manager().IsInDispResult(), c.inDispResult);
    EXPECT_EQ(manager().IsWaitInGame(), c.waitInGame);
  }
  // The first frame only comes now. Start-up then replaces the status the loop left behind and
  // carries on to the start screen, the one status tested here that counts as waiting for play.
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  EXPECT_TRUE(manager().CanTouch());
  EXPECT_TRUE(manager().IsWaitInGame());
  EXPECT_FALSE(manager().IsInGame());
}

}  // namespace
