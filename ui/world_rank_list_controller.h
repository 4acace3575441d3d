#pragma once
// The ranking list on the clear screen: a scrolling column of named rows, one of them the player,
// "You". The player's place follows from one number, the content's vertical position: every
// clear lowers it by the stage's ruby score, the list marks the new place and, a second later,
// scrolls there. The position is saved with the progress and restored when the list is built.
//
// Rows are 100 units apart: place p sits at position 100 p - 460, so a position y > 0 gives
// place (trunc(y) + 460) / 100 and anything at or below 0 gives place 1.

#include <vector>

#include "engine/assets/prefab_ref.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/rect_transform.h"
#include "ui/ranking_data.h"
#include "ui/world_rank_item_view.h"

class WorldRankListController : public engine::Component {
 public:
  // Set in the scene.
  engine::PrefabRef listItemTemplate;  // a row: a WorldRankItemView with its RectTransform
  engine::Ref<engine::GameObject> contentTransfrom;  // the rows are placed under it
  engine::Ref<engine::RectTransform> contentRext;    // the content; its local y scrolls the list
  engine::Ref<FlagDataList> flagDataList;
  float scrollStartTime = 2.0f;  // every roll sets it to 1 before the countdown

  // Where a player with no saved position starts: place 264.
  static constexpr float contentBasePositionY = 25940.0f;
  // The lowest position a roll leaves: place 1.
  static constexpr float contentMinPositionY = -155.0f;

  // The player's place at content position `y`.
  static int PlaceAt(float y);

  // Builds a row per entry under the content and puts the content at `posY`.
  void CreateItemList(float posY);
  // Marks the player's place: that row shows "You" without a flag, every other its own entry.
  void UpdateItemList();
  void RollingInitialize() {}
  // After a clear: moves the player up by the stage's ruby score, marks the new place and starts
  // the one-second countdown to the scroll.
  void RollingRanking();
  // Completes once the roll's scroll has ended.
  engine::Task<void> WaitRollIsEnd();

  // The position the list is at or scrolls to. Before the list is built, the one it will start
  // from, so saving it then keeps the saved place.
  float GetNowContetnPosY() const;

  const std::vector<engine::Ref<WorldRankItemView>>& contentList() const { return contentList_; }
  const RankingDataScriptable& rankingData() const { return rankingData_; }
  bool isStartScroll() const { return isStartScroll_; }
  bool isRollEnd() const { return isRollEnd_; }
  float rollingRate() const { return rollingRate_; }
  bool isBuilt() const { return built_; }

 protected:
  // Loads the ranking data through the asset folder the row template came from.
  void Awake() override;
  // Builds the list from the saved position, unless a roll already did.
  void Start() override;
  // The countdown to the scroll.
  void Update() override;

 private:
  // The saved position when there is one, whatever its sign; the base position otherwise.
  static float StartPosition();
  void Build();
  engine::Task<void> ScrollRanking();
  engine::SpriteRef FlagForRow(size_t index) const;

  std::vector<engine::Ref<WorldRankItemView>> contentList_;
  RankingDataScriptable rankingData_;
  bool built_ = false;
  bool isStartScroll_ = false;
  bool isRollEnd_ = false;
  float contentPositionY_ = 0.0f;
  float rollingRate_ = 0.0f;
};
