/*
 * Checks the world ranking list on the clear screen: how a content position maps to a place, how
 * far a clear moves the player, how the scroll is timed and how the position outlives a restart. A
 * roll sets the new position and marks the player's row at once, while the visible content follows
 * later, so the tests read the two separately. The list is built on the frame after its first
 * showing, so saved positions, flags and the row template must be changed before ShowList.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "save/encrypted_prefs.h"
#include "tests/ui/ui_game_test.h"
#include "ui/clear_ui_controller.h"
#include "ui/world_rank_list_controller.h"

namespace {

// The fixture's ranking data has 270 rows named by place ("Row1", ...) and two flags.
constexpr size_t kRows = 270;

class WorldRankListTest : public ui_test::UIGameTest {
 protected:
  ClearUIController& clear() const { return *Object("Canvas").GetComponent<ClearUIController>(); }
  WorldRankListController& list() const { return *Object("Canvas/ClearUI/RankList").GetComponent<WorldRankListController>(); }
  // Where the content is drawn now. GetNowContetnPosY gives the position the player has reached,
  // and the two differ from the moment of a roll until its scroll ends.
  float ContentY() const { return Object("Canvas/ClearUI/RankList/Content").transform().localPosition().y; }

  // The clear flow's first showing builds the list on its next frame.
  void ShowList() {
    clear().DispClearUI(true);
    Frame();
    ASSERT_TRUE(list().isBuilt());
  }
  // One clear's roll with `rubies`, run until its scroll has ended.
  void Roll(int rubies) {
    // The score has to be set before the roll, which picks its step and speed from it.
    score().SetRubyScore(rubies);
    list().RollingRanking();
    engine::Task<void> end = list().WaitRollIsEnd();
    // 600 frames are 10 s; the slowest roll, at rate 2, takes 1 + 3 x 2 = 7 s.
    ASSERT_GE(FramesUntilDone(end, 600), 0);
  }
  // Places count from 1 and the list from 0, so place 264 is entry 263. A place outside the list
  // makes at() throw.
  const WorldRankItemView& Row(int place) const { return *list().contentList().at(static_cast<size_t>(place - 1)).Get(); }
  // The rows that show "You", by place.
  std::vector<int> YouRows() const {
    // Collects every match instead of stopping at the first, so that an old row still marked as
    // the player's would be caught.
    std::vector<int> places;
    for (size_t i = 0; i < list().contentList().size(); ++i) {
      if (list().contentList()[i]->GetYourName() == "You") places.push_back(static_cast<int>(i) + 1);
    }
    return places;
  }
  // The glyphs the clear screen's canvas draws inside the row of `place` (a place number and a
  // name; spaces have none).
  size_t GlyphsDrawnIn(int place) const {
    engine::GameObject& row = Row(place).gameObject();
    const engine::ScreenRect rect = row.GetComponent<engine::RectTransform>()->screenRect();
    const engine::Screen& screen = scene->System<engine::Screen>();
    std::vector<engine::UIQuad> quads;
    engine::Canvas::Of(row)->CollectUIQuads(screen.width(), screen.height(), quads);
    size_t glyphs = 0;
    for (const engine::UIQuad& q : quads) {
      // A glyph counts when its centre lies in the row, so one that slightly crosses the edge is
      // still counted once. The single-channel test keeps glyph textures and drops coloured
      // pictures such as flags.
      const engine::Vec2 centre(q.rect.x + q.rect.width * 0.5f, q.rect.y + q.rect.height * 0.5f);
      if (q.texture != nullptr && q.texture->channels == 1 && engine::Contains(rect, centre)) ++glyphs;
    }
    return glyphs;
  }
  // Restarts the game on the same device: a new scene over the same saved progress.
  void Restart() {
    // The old scene goes before the new one is loaded, so references to its objects must not be
    // used after this call. The saved progress is not part of the scene and stays.
    scene.reset();
    Load();
    ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  }
};

TEST(WorldRankPlace, FollowsTheContentPosition) {
  struct Case {
    float y;
    int place;
  };
  // For positions above 0 these cases fit (y + 460) / 100 rounded down: 25940 gives 264, 40 gives
  // 5 and 39.99 gives 4. From 0 downwards the place is 1, so it jumps from 4 to 1 at the top.
  for (const Case& c : {Case{25940.0f, 264}, Case{25440.0f, 259}, Case{5040.0f, 55}, Case{40.0f, 5}, Case{39.99f, 4},
                        Case{0.01f, 4}, Case{0.0f, 1}, Case{-60.0f, 1}, Case{-155.0f, 1}}) {
    EXPECT_EQ(WorldRankListController::PlaceAt(c.y), c.place) << c.y;
  }
}

TEST_F(WorldRankListTest, AFreshPlayerStartsAtPlace264AndAClearBelow1000MovesFivePlaces) {
  engine::log::LogCapture log(engine::log::Level::Debug);
  ShowList();
  ASSERT_EQ(list().contentList().size(), kRows);
  EXPECT_EQ(list().GetNowContetnPosY(), 25940.0f);
  EXPECT_EQ(ContentY(), 25940.0f);
  EXPECT_EQ(WorldRankListController::PlaceAt(list().GetNowContetnPosY()), 264);
  EXPECT_TRUE(YouRows().empty()) << "building marks nobody; the first roll does";
  for (int place : {1, 2, 3, 270}) {
    const WorldRankItemView& row = Row(place);
    EXPECT_EQ(row.GetYourName(), "Row" + std::to_string(place));
    EXPECT_EQ(row._noText->text, std::to_string(place));
    EXPECT_EQ(row._flagImg->color.a, 1.0f);
    EXPECT_EQ(row._flagImg->sprite->name.find(place % 2 == 1 ? "flag_01" : "flag_02") != std::string::npos, true)
        << "flags are dealt in turn: " << row._flagImg->sprite->name;
  }

  score().SetRubyScore(999);
  list().RollingRanking();
  engine::Task<void> end = list().WaitRollIsEnd();
  // No frame has run since the roll, yet the position has already moved by five rows of 100, from
  // 25940 to 25440, and row 259 is marked.
  EXPECT_EQ(list().GetNowContetnPosY(), 25440.0f);
  EXPECT_EQ(YouRows(), std::vector<int>{259});
  EXPECT_EQ(Row(259)._noText->text, "259");
  EXPECT_EQ(Row(259)._flagImg->color.a, 0.0f) << "the player's row shows no flag";
  EXPECT_TRUE(log.Contains("yourIndex = 259"));

  // It stands still for a second with the new place marked, then scrolls over 0.5 x 3 s.
  const double rolled = GameTime();
  while (GameTime() - rolled < 0.95) Frame();
  // Just short of one second the content still stands at the old position, although the new place
  // is already decided.
  EXPECT_EQ(ContentY(), 25940.0f);
  EXPECT_FALSE(end.IsDone());
  ASSERT_GE(FramesUntilDone(end, 600), 0);
  EXPECT_NEAR(GameTime() - rolled, 1.0 + 1.5, 3.0 / 60.0);
  EXPECT_FLOAT_EQ(ContentY(), 25440.0f);
  EXPECT_TRUE(list().isRollEnd());
  EXPECT_TRUE(log.Contains("ScrollRanking rate = 0.5"));
}

TEST_F(WorldRankListTest, TheStageRubyScoreChoosesTheStepAndTheScrollRate) {
  struct Case {
    int rubies;
    int placesGained;
    float rate;
  };
  ShowList();
  // Each pair of cases holds the two ends of one band, the top band's upper value being just a
  // sample. Together they gain 100 places, from 264 to 164, so no roll comes near the top, where
  // the step would be cut short.
  for (const Case& c : {Case{0, 5, 0.5f}, Case{999, 5, 0.5f}, Case{1000, 10, 1.0f}, Case{9999, 10, 1.0f}, Case{10000, 15, 1.5f},
                        Case{15000, 15, 1.5f}, Case{15001, 20, 2.0f}, Case{40000, 20, 2.0f}}) {
    const float before = list().GetNowContetnPosY();
    const double start = GameTime();
    Roll(c.rubies);
    // Position and place are checked separately, which shows that one place is worth exactly 100
    // units along this stretch.
    EXPECT_EQ(before - list().GetNowContetnPosY(), 100.0f * static_cast<float>(c.placesGained)) << c.rubies;
    EXPECT_EQ(WorldRankListController::PlaceAt(before) - WorldRankListController::PlaceAt(list().GetNowContetnPosY()), c.placesGained)
        << c.rubies;
    EXPECT_EQ(list().rollingRate(), c.rate) << c.rubies;
    EXPECT_NEAR(GameTime() - start, 1.0 + 3.0 * c.rate, 3.0 / 60.0) << c.rubies;
  }
}

TEST_F(WorldRankListTest, RepeatedClearsClimbFiveAtATimeAndStopAtTheTop) {
  ShowList();
  // 264 - 5k down to 9 after 51 clears; the 52nd takes the position below 0, place 1.
  for (int clears = 1; clears <= 52; ++clears) {
    score().SetRubyScore(10);
    // The scroll is not awaited here, because position and mark change within the call itself.
    list().RollingRanking();
    const int place = WorldRankListController::PlaceAt(list().GetNowContetnPosY());
    // After 51 clears the position is 25940 - 51 x 500 = 440, place 9. The next step gives -60,
    // which counts as place 1.
    ASSERT_EQ(place, clears <= 51 ? 264 - 5 * clears : 1) << clears << " clears";
    ASSERT_EQ(YouRows(), std::vector<int>{place}) << "one row shows the player";
  }
  EXPECT_EQ(list().GetNowContetnPosY(), -60.0f);
  // From -60 a step of 2000 would lead far above the list; the position stops at -155 and further
  // rolls leave it there.
  for (int clear = 0; clear < 3; ++clear) Roll(20000);
  EXPECT_EQ(list().GetNowContetnPosY(), -155.0f);
  EXPECT_EQ(YouRows(), std::vector<int>{1});
  EXPECT_EQ(Row(9).GetYourName(), "Row9") << "earlier places go back to their entries";
  EXPECT_FLOAT_EQ(ContentY(), -155.0f);
}

TEST_F(WorldRankListTest, APlaceBeyondTheListMarksNoRowButStillScrolls) {
  // The position lies far past the 270 rows. One roll leads to 89500, place 899, which has no row
  // to mark.
  EncryptedPrefs::SetFloat("contentPositionY", 90000.0f);
  ShowList();
  EXPECT_EQ(ContentY(), 90000.0f);
  Roll(500);
  EXPECT_EQ(WorldRankListController::PlaceAt(list().GetNowContetnPosY()), 899);
  EXPECT_TRUE(YouRows().empty());
  EXPECT_FLOAT_EQ(ContentY(), 89500.0f);
}

TEST_F(WorldRankListTest, TheSavedPositionIsKeptAcrossARestartWhateverItsSign) {
  struct Case {
    const char* what;
    bool saved;
    float position;
    float startsAt;
  };
  // A saved 0 must start at 0 while a missing key starts at 25940, so the list has to tell a
  // stored zero from nothing stored.
  for (const Case& c : {Case{"nothing saved", false, 0.0f, 25940.0f}, Case{"mid-list", true, 12340.0f, 12340.0f},
                        Case{"exactly 0", true, 0.0f, 0.0f}, Case{"above the top", true, -60.0f, -60.0f},
                        Case{"at the top", true, -155.0f, -155.0f}}) {
    // Removes what the previous case saved, so that no case depends on the order of the table.
    EncryptedPrefs::DeleteKey("contentPositionY");
    if (c.saved) EncryptedPrefs::SetFloat("contentPositionY", c.position);
    // A list is built once per scene, so only a new scene picks up the newly saved position.
    Restart();
    ShowList();
    EXPECT_EQ(list().GetNowContetnPosY(), c.startsAt) << c.what;
    EXPECT_EQ(ContentY(), c.startsAt) << c.what;
  }
}

TEST_F(WorldRankListTest, TheTopPlaceSurvivesTheNextStageAndARestart) {
  EncryptedPrefs::SetFloat("contentPositionY", -60.0f);
  ShowList();
  manager().StartResultUI();
  // From -60 the step of 500 is cut at -155, the lowest position, and that is the value expected
  // to be saved.
  Roll(100);
  ASSERT_EQ(list().GetNowContetnPosY(), -155.0f);
  manager().EndResultUI();
  manager().NextStage();  // saves the position
  ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));

  Restart();
  EXPECT_EQ(clear().GetWorldRankingContentPos(), -155.0f) << "before the list is built it tells the saved position";
  ShowList();
  EXPECT_EQ(list().GetNowContetnPosY(), -155.0f);
  Roll(100);
  EXPECT_EQ(YouRows(), std::vector<int>{1}) << "the player stays at the top, not back at 264";
}

TEST_F(WorldRankListTest, WithoutFlagsTheRowsShowNone) {
  // The flags are removed before the list is built, so rows are filled without them from the
  // start.
  Object("Canvas/ClearUI/RankList").GetComponent<FlagDataList>()->flagDatas.clear();
  ShowList();
  ASSERT_EQ(list().contentList().size(), kRows);
  for (int place : {1, 2, 264}) {
    EXPECT_EQ(Row(place)._flagImg->color.a, 0.0f);
    EXPECT_EQ(Row(place).GetYourName(), "Row" + std::to_string(place));
  }
  Roll(5000);
  // 5000 rubies fall in the ten-place band, so 264 becomes 254.
  EXPECT_EQ(YouRows(), std::vector<int>{254});
  EXPECT_EQ(Row(253)._flagImg->color.a, 0.0f);
}

TEST_F(WorldRankListTest, WithoutItsRowTemplateTheListStaysEmptyAndSaysSo) {
  engine::log::LogCapture log;
  // Cleared before the first showing, since building needs the template. The list still counts as
  // built afterwards, only without rows.
  list().listItemTemplate = engine::PrefabRef();
  ShowList();
  EXPECT_TRUE(log.Contains("WorldRankListController.listItemTemplate is not set"));
  EXPECT_TRUE(list().contentList().empty());
  Roll(100);
  // The player's position moves on even with no rows, so progress does not depend on what can be
  // shown.
  EXPECT_EQ(list().GetNowContetnPosY(), 25440.0f);
}

TEST_F(WorldRankListTest, OnlyRowsInTheListsWindowDrawAndARowScrolledInShowsWhatItHoldsNow) {
  ShowList();
  // At the start position the window shows the rows around place 264, none near the top.
  EXPECT_EQ(GlyphsDrawnIn(264), std::string("264Row264").size());
  EXPECT_EQ(GlyphsDrawnIn(200), 0u);
  EXPECT_EQ(GlyphsDrawnIn(1), 0u);
  // A row's content changes while it is out of sight, then the list moves it into the window.
  const_cast<WorldRankItemView&>(Row(200)).SetItemInfo(200, nullptr, "A longer name");
  engine::Transform& content = Object("Canvas/ClearUI/RankList/Content").transform();
  // This is the place rule turned round: 100 x 200 - 460 = 19540, the position at which the
  // player's place is 200.
  content.SetLocalPosition({0.0f, 100.0f * 200 - 460.0f, 0.0f});
  // The new text has to show without a frame in between: three digits and eleven letters, with the
  // spaces drawing nothing.
  EXPECT_EQ(GlyphsDrawnIn(200), std::string("200ALongerName").size());
  EXPECT_EQ(GlyphsDrawnIn(264), 0u);
  // And back: the rows there draw again as they are.
  content.SetLocalPosition({0.0f, 25940.0f, 0.0f});
  EXPECT_EQ(GlyphsDrawnIn(264), std::string("264Row264").size());
  EXPECT_EQ(GlyphsDrawnIn(200), 0u);
}

}  // namespace
