// A run of the game as the executable makes it: the shipped assets, a data folder, the build's
// settings, headless frames.

#include "game/game_session.h"
#include "engine/prefs/sqlite_prefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/assets/assets.h"
#include "engine/assets/settings.h"
#include "engine/core/scene.h"
#include "game/score_manager.h"
#include "game/tumbix_game_manager.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test gets its own folder and its own view of the shipped assets. Sessions made inside one
// test share that folder, which is how a later session finds what an earlier one saved.
class GameSessionTest : public ::testing::Test {
 protected:
  // Plays until the start screen; returns the level it shows.
  int PlayToStartScreen(engine::Scene& scene) {
    // The cap is 2000 frames of 1/60 s, about 33 s of game time. The loop also ends quietly at the
    // cap, so the expectation after it is what reports a start screen that never came.
    for (int i = 0; i < 2000 && Manager(scene).status() != GameStatusEnum::StartUI; ++i) scene.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Manager(scene).status(), GameStatusEnum::StartUI);
    return ScoreManager::Instance()->StageLv();
  }
  // The result is dereferenced at once, so the scene must already have been filled by BuildScene.
  static TumbixGameManager& Manager(engine::Scene& scene) { return *scene.FindObjectOfType<TumbixGameManager>(); }
  std::string Events() const { return testing_support::ReadFile(dataDir / engine::LocalServices::kFileName); }

  engine::Assets assets{std::string(TUMBIX_SOURCE_DIR) + "/assets"};
  testing_support::TempDir dataDir;
};

TEST_F(GameSessionTest, AFreshDataFolderStartsAtLevelOneAndProgressSurvivesTheRun) {
  {
    // The inner scope ends the first run before the same folder is opened again. The scene is
    // declared after the session and is therefore destroyed before it.
    GameSession session(assets, {dataDir.path(), {}});
    engine::Scene scene;
    session.BuildScene(scene);
    EXPECT_EQ(PlayToStartScreen(scene), 1);
    EXPECT_EQ(Manager(scene).currentStageManager()->gameObject().name(), "Stage1");
    const std::vector<std::string> events = testing_support::SplitLines(Events());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], R"({"event":"attribution_connect"})");
    EXPECT_EQ(events[2], R"({"event":"progression","status":"Start","name":"Stage1"})");
    // Two steps take the level from 1 to 3, and the second run must find that number in the
    // folder.
    for (int i = 0; i < 2; ++i) {
      Manager(scene).NextStage();
      PlayToStartScreen(scene);
    }
  }
  // The keys come from the settings; none of them, nor any entry name, is written in the clear.
  const engine::BuildSettings settings = engine::BuildSettings::Load(assets);
  const std::string saved = testing_support::ReadFile(dataDir / engine::SqlitePrefs::kFileName);
  for (const std::string& secret : {settings.preferenceKey, settings.preferenceDefaultKey, settings.attributionApiKey,
                                    std::string("stageNo"), std::string("bestScore")}) {
    EXPECT_EQ(saved.find(secret), std::string::npos) << secret;
    EXPECT_EQ(Events().find(secret), std::string::npos) << secret;
  }

  GameSession session(assets, {dataDir.path(), {}});
  engine::Scene scene;
  session.BuildScene(scene);
  EXPECT_EQ(PlayToStartScreen(scene), 3);
  EXPECT_EQ(Manager(scene).currentStageManager()->gameObject().name(), "Stage3");
  // Only the last line is compared, so the check does not depend on how many events come before
  // it.
  EXPECT_EQ(testing_support::SplitLines(Events()).back(), R"({"event":"progression","status":"Start","name":"Stage3"})");
}

TEST_F(GameSessionTest, AStageFileIsPlayedForEveryStage) {
  GameSession session(assets, {dataDir.path(), assets.root() / "stages/stage2.json"});
  engine::Scene scene;
  session.BuildScene(scene);
  EXPECT_EQ(PlayToStartScreen(scene), 1);
  EXPECT_EQ(Manager(scene).currentStageManager()->gameObject().name(), "Stage2");
  Manager(scene).NextStage();
  EXPECT_EQ(PlayToStartScreen(scene), 2);
  // The level rises from 1 to 2 while the stage name stays the same, because the one given file
  // serves both levels.
  EXPECT_EQ(Manager(scene).currentStageManager()->gameObject().name(), "Stage2");
}

TEST_F(GameSessionTest, AStageFileOutsideTheAssetsIsPlayedAndAMissingOneIsAClearError) {
  // The copy has a different file name, so finding "Stage2" below shows that the stage's name
  // comes from the file's content.
  testing_support::WriteFile(dataDir / "my_stage.json", testing_support::ReadFile(assets.root() / "stages/stage2.json"));
  {
    GameSession session(assets, {dataDir.path(), dataDir / "my_stage.json"});
    engine::Scene scene;
    session.BuildScene(scene);
    EXPECT_EQ(PlayToStartScreen(scene), 1);
    EXPECT_EQ(Manager(scene).currentStageManager()->gameObject().name(), "Stage2");
  }
  // One missing path lies outside the assets and one inside, so both ways of locating a stage file
  // are covered.
  for (const std::filesystem::path& file : {dataDir / "none.json", assets.root() / "stages/none.json"}) {
    SCOPED_TRACE(file.string());
    EXPECT_THROW(GameSession(assets, {dataDir.path(), file}), engine::AssetError);
    // A constructor that throws leaves no object whose destructor could clean up, so the
    // environment must not stay installed after the failure.
    EXPECT_FALSE(GameEnvironment::installed());
  }
}

}  // namespace
