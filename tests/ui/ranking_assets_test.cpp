// The shipped ranking data and flags, as the game loads them.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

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

// The shipped scene loaded with the test environment installed (a window of 540 x 960).
class ShippedScene {
 public:
  // The environment goes in before the scene is loaded, so components that look it up while
  // loading find the test's prefs and services. Both are members and already constructed when this
  // body runs.
  ShippedScene() {
    GameEnvironment::Install(game_test::TestEnvironment(prefs_, services_));
    scene_ = std::make_unique<engine::Scene>();
    scene_->System<engine::Screen>().SetSize(540, 960);
    assets_.LoadScene(*scene_, "scene");
  }
  ~ShippedScene() {
    // Destroyed by hand while the environment is still installed. Left to the member's own
    // destructor it would go after this body, when the environment is already gone.
    scene_.reset();
    GameEnvironment::Uninstall();
  }
  engine::GameObject& Find(const std::string& path) const { return *scene_->Find(path); }

 private:
  engine::Assets assets_{std::string(TUMBIX_SOURCE_DIR) + "/assets"};
  engine::MemoryPrefs prefs_;
  engine::RecordingServices services_;
  std::unique_ptr<engine::Scene> scene_;
};

TEST(ShippedRankingData, HoldsEnoughDistinctHandlesForTheStartingPlace) {
  engine::Assets assets(std::string(TUMBIX_SOURCE_DIR) + "/assets");
  const auto data = assets.Load<RankingDataScriptable>(RankingDataScriptable::kResourcePath);
  // The floor keeps the list long enough for the place the player starts from.
  ASSERT_GE(data.RankingDataList.size(), 300u);
  std::set<std::string> names;
  for (const RankingData& entry : data.RankingDataList) {
    EXPECT_FALSE(entry.rankName.empty());
    EXPECT_NE(entry.rankName, "You") << "the player's own label";
    // The size counts bytes, so a handle with accented letters reaches the limit with fewer than
    // 14 characters.
    EXPECT_LE(entry.rankName.size(), 14u) << entry.rankName << " does not fit its row";
    names.insert(entry.rankName);
  }
  // The set keeps one copy of each name, so a repeated handle would make it smaller than the list.
  EXPECT_EQ(names.size(), data.RankingDataList.size()) << "every handle once";
}

TEST(ShippedRankingData, TheClearScreenDealsEveryFlag) {
  const ShippedScene scene;
  const FlagDataList& flags = *scene.Find("Canvas/ClearUI/RankList").GetComponent<FlagDataList>();
  // With a single flag the check that rows take them in turn would prove nothing.
  ASSERT_GE(flags.flagDatas.size(), 2u);
  std::set<const engine::Sprite*> pictures;
  for (size_t i = 0; i < flags.flagDatas.size(); ++i) {
    const engine::SpriteRef& flag = flags.flagDatas[i].flagImg;
    ASSERT_NE(flag, nullptr) << i;
    EXPECT_GT(flag->width(), flag->height()) << "a flag is wider than tall";
    // Compares sprite objects by address: two entries that share a sprite make the set smaller
    // than the list.
    pictures.insert(flag.get());
    // Row numbers wrap around at the number of flags: with 20 flags, row 23 gets the same one as
    // row 3.
    EXPECT_EQ(flags.FlagForRow(i + flags.flagDatas.size()), flag) << "rows take the flags in turn";
  }
  EXPECT_EQ(pictures.size(), flags.flagDatas.size()) << "no flag twice";
}

TEST(ShippedRankingData, ARowClipsWhatItHoldsToItselfAndAllOfItLiesInside) {
  // The row's mask lets a canvas pass over rows out of the list's window; it must cut nothing a
  // row shows, so its number, flag and name (the longest handle among them) lie inside it.
  const ShippedScene scene;
  // The scene is used as loaded, without running a frame, so the clear screen is switched on here
  // before its list is built.
  scene.Find("Canvas/ClearUI").SetActive(true);
  auto& list = *scene.Find("Canvas/ClearUI/RankList").GetComponent<WorldRankListController>();
  list.CreateItemList(0.0f);  // place 1 at the window's top
  ASSERT_FALSE(list.contentList().empty());
  const std::vector<RankingData>& entries = list.rankingData().RankingDataList;
  size_t longest = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Measured in bytes; among equally long handles the first is kept.
    if (entries[i].rankName.size() > entries[longest].rankName.size()) longest = i;
  }
  WorldRankItemView& row = *list.contentList()[0].Get();
  // The longest handle is the hardest to fit. No flag picture is needed, because the flag is
  // checked by its rectangle and not by what it draws.
  row.SetItemInfo(1, nullptr, entries[longest].rankName);
  const engine::RectMask* mask = row.gameObject().GetComponent<engine::RectMask>();
  ASSERT_NE(mask, nullptr);
  EXPECT_TRUE(mask->enabled());
  const engine::ScreenRect rowRect = row.gameObject().GetComponent<engine::RectTransform>()->screenRect();
  // A row without area would mean the layout had not been worked out, and the comparisons below
  // would say nothing.
  ASSERT_GT(rowRect.width * rowRect.height, 0.0f);
  // Touching the edge counts as inside, since the mask cuts only what lies beyond it.
  const auto inside = [&](const engine::ScreenRect& r) {
    return r.x >= rowRect.x && r.y >= rowRect.y && r.x + r.width <= rowRect.x + rowRect.width &&
           r.y + r.height <= rowRect.y + rowRect.height;
  };
  for (const engine::Text* text : {row._noText.Get(), row._nameText.Get()}) {
    // The bounds of the laid-out text, not of its box: a box may fit the row while its text runs
    // over. The area check makes sure there is text to measure.
    const engine::ScreenRect ink = text->textBounds();
    EXPECT_GT(ink.width * ink.height, 0.0f) << text->text;
    EXPECT_TRUE(inside(ink)) << text->text;
  }
  EXPECT_TRUE(inside(row._flagImg->gameObject().GetComponent<engine::RectTransform>()->screenRect()));
}

}  // namespace
