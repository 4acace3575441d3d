// The shipped ranking data and flags, as the game loads them.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "tests/game/game_test_scene.h"
#include "ui/ranking_data.h"

namespace {

TEST(ShippedRankingData, HoldsEnoughDistinctHandlesForTheStartingPlace) {
  engine::Assets assets(std::string(TUMBIX_SOURCE_DIR) + "/assets");
  const auto data = assets.Load<RankingDataScriptable>(RankingDataScriptable::kResourcePath);
  ASSERT_GE(data.RankingDataList.size(), 300u);
  std::set<std::string> names;
  for (const RankingData& entry : data.RankingDataList) {
    EXPECT_FALSE(entry.rankName.empty());
    EXPECT_NE(entry.rankName, "You") << "the player's own label";
    EXPECT_LE(entry.rankName.size(), 14u) << entry.rankName << " does not fit its row";
    names.insert(entry.rankName);
  }
  EXPECT_EQ(names.size(), data.RankingDataList.size()) << "every handle once";
}

TEST(ShippedRankingData, TheClearScreenDealsEveryFlag) {
  engine::Assets assets(std::string(TUMBIX_SOURCE_DIR) + "/assets");
  engine::MemoryPrefs prefs;
  engine::RecordingServices services;
  GameEnvironment::Install(game_test::TestEnvironment(prefs, services));
  {
    engine::Scene scene;
    assets.LoadScene(scene, "scene");
    const FlagDataList& flags = *scene.Find("Canvas/ClearUI/RankList")->GetComponent<FlagDataList>();
    ASSERT_GE(flags.flagDatas.size(), 2u);
    std::set<const engine::Sprite*> pictures;
    for (size_t i = 0; i < flags.flagDatas.size(); ++i) {
      const engine::SpriteRef& flag = flags.flagDatas[i].flagImg;
      ASSERT_NE(flag, nullptr) << i;
      EXPECT_GT(flag->width(), flag->height()) << "a flag is wider than tall";
      pictures.insert(flag.get());
      EXPECT_EQ(flags.FlagForRow(i + flags.flagDatas.size()), flag) << "rows take the flags in turn";
    }
    EXPECT_EQ(pictures.size(), flags.flagDatas.size()) << "no flag twice";
  }
  GameEnvironment::Uninstall();
}

}  // namespace
