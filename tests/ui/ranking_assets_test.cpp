// The shipped ranking data and flags, as the game loads them.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/world_rank_list_controller.h"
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

TEST(ShippedRankingData, ARowClipsWhatItHoldsToItselfAndAllOfItLiesInside) {
  // The row's mask lets a canvas pass over rows out of the list's window; it must cut nothing a
  // row shows, so its number, flag and name (the longest handle among them) lie inside it.
  engine::Assets assets(std::string(TUMBIX_SOURCE_DIR) + "/assets");
  engine::MemoryPrefs prefs;
  engine::RecordingServices services;
  GameEnvironment::Install(game_test::TestEnvironment(prefs, services));
  {
    engine::Scene scene;
    scene.System<engine::Screen>().SetSize(540, 960);
    assets.LoadScene(scene, "scene");
    scene.Find("Canvas/ClearUI")->SetActive(true);
    auto& list = *scene.Find("Canvas/ClearUI/RankList")->GetComponent<WorldRankListController>();
    list.CreateItemList(0.0f);  // place 1 at the window's top
    ASSERT_FALSE(list.contentList().empty());
    size_t longest = 0;
    for (size_t i = 0; i < list.rankingData().RankingDataList.size(); ++i) {
      if (list.rankingData().RankingDataList[i].rankName.size() > list.rankingData().RankingDataList[longest].rankName.size()) longest = i;
    }
    WorldRankItemView& row = *list.contentList()[0].Get();
    row.SetItemInfo(1, nullptr, list.rankingData().RankingDataList[longest].rankName);
    const engine::RectMask* mask = row.gameObject().GetComponent<engine::RectMask>();
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->enabled());
    const engine::ScreenRect rowRect = row.gameObject().GetComponent<engine::RectTransform>()->screenRect();
    ASSERT_GT(rowRect.width * rowRect.height, 0.0f);
    const auto inside = [&](const engine::ScreenRect& r) {
      return r.x >= rowRect.x && r.y >= rowRect.y && r.x + r.width <= rowRect.x + rowRect.width &&
             r.y + r.height <= rowRect.y + rowRect.height;
    };
    for (const engine::Text* text : {row._noText.Get(), row._nameText.Get()}) {
      const engine::ScreenRect ink = text->textBounds();
      EXPECT_GT(ink.width * ink.height, 0.0f) << text->text;
      EXPECT_TRUE(inside(ink)) << text->text;
    }
    EXPECT_TRUE(inside(row._flagImg->gameObject().GetComponent<engine::RectTransform>()->screenRect()));
  }
  GameEnvironment::Uninstall();
}

}  // namespace
