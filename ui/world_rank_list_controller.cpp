/*
 * Builds the ranking rows and moves the player up them after a clear. Awake loads the entries,
 * then Start or the first roll, whichever comes first, builds the rows at the saved position.
 * RollingRanking lowers the target position and re-marks the rows at once; Update then counts down
 * and launches ScrollRanking, which moves the content to the target and raises the flag
 * WaitRollIsEnd polls. The target, contentPositionY_, is what places are computed from, so it runs
 * ahead of the visible position until the scroll ends.
 */
#include "ui/world_rank_list_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "base/game_environment.h"
#include "base/required.h"
#include "game/score_manager.h"
#include "save/encrypted_prefs.h"
#include "save/saved_entry.h"

namespace {

constexpr const char* kContentPositionKey = "contentPositionY";
constexpr const char* kYourName = "You";
constexpr float kScrollCountdownSeconds = 1.0f;
constexpr float kScrollSecondsPerRate = 3.0f;

// The roll of one clear: the scroll's rate and how far the position falls.
struct Roll {
  float rate;
  float step;
};

// Both the distance and the duration come from the score band. A score of 12000 gives 1500 units,
// or 15 places, scrolled in 1.5 * 3 = 4.5 seconds; even a score of 0 moves 500 units.
Roll RollFor(int rubyScore) {
  if (rubyScore >= 15001) return {2.0f, 2000.0f};
  if (rubyScore >= 10000) return {1.5f, 1500.0f};
  if (rubyScore >= 1000) return {1.0f, 1000.0f};
  return {0.5f, 500.0f};
}

}  // namespace

int WorldRankListController::PlaceAt(float y) {
  // Written as a negation so that NaN also gives place 1 instead of reaching the integer cast.
  // Above 0 the division drops the remainder: 25940 gives 26400 / 100 = 264, and 139 gives 599 /
  // 100 = 5.
  if (!(y > 0.0f)) return 1;
  return (static_cast<int>(std::trunc(y)) + 460) / 100;
}

void WorldRankListController::Awake() {
  // A list without its data shows no rows; the rest of the clear screen goes on.
  const engine::Prefab* row = listItemTemplate.get();
  if (row == nullptr || row->assets() == nullptr) {
    engine::log::Error("WorldRankListController.listItemTemplate is not set: the ranking list stays empty");
    return;
  }
  try {
    rankingData_ = row->assets()->Load<RankingDataScriptable>(RankingDataScriptable::kResourcePath);
  } catch (const engine::AssetError& e) {
    // The entries stay empty after a failed load, so the build creates no rows, but the position
    // is still restored and rolled.
    engine::log::Error("the ranking list stays empty: {}", e.what());
  }
}

void WorldRankListController::Start() {
  // A second build would append another set of rows and put the position back to the saved one,
  // undoing a roll.
  if (!built_) Build();
}

float WorldRankListController::StartPosition() {
  // A player at the top of the list has a position at or below 0: it is kept like any other.
  // Only a missing entry starts from the base position.
  EncryptedPrefs::SetKey(GameEnvironment::Current().preferenceKey);
  if (!EncryptedPrefs::HasKey(kContentPositionKey)) return contentBasePositionY;
  return ReadSavedFloat(kContentPositionKey, contentBasePositionY);
}

void WorldRankListController::Build() {
  CreateItemList(StartPosition());
}

float WorldRankListController::GetNowContetnPosY() const { return built_ ? contentPositionY_ : StartPosition(); }

engine::SpriteRef WorldRankListController::FlagForRow(size_t index) const {
  const FlagDataList* flags = flagDataList.Get();
  // The flag list is optional, unlike the references checked with Required: without it the rows
  // show no flag.
  return flags != nullptr ? flags->FlagForRow(index) : nullptr;
}

// Rows are appended in entry order, so on the first build contentList_[i] is place i + 1. Each row
// shows its own entry here; "You" appears only once UpdateItemList runs.
void WorldRankListController::CreateItemList(float posY) {
  engine::GameObject& content = Required(contentTransfrom.Get(), "WorldRankListController.contentTransfrom");
  engine::RectTransform& rect = Required(contentRext.Get(), "WorldRankListController.contentRext");
  const std::vector<RankingData>& entries = rankingData_.RankingDataList;
  contentList_.reserve(contentList_.size() + entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    engine::GameObject& row = engine::Instantiate(scene(), listItemTemplate, &content.transform());
    row.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    row.transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    WorldRankItemView& view = Required(row.GetComponent<WorldRankItemView>(), "WorldRankItemView on the row template");
    view.SetItemInfo(static_cast<int>(i) + 1, FlagForRow(i), entries[i].rankName);
    contentList_.push_back(&view);
  }
  const engine::Vec3 at = rect.transform().localPosition();
  // Sets x to 0 and keeps the depth, so only the height carries the list position.
  rect.transform().SetLocalPosition({0.0f, posY, at.z});
  contentPositionY_ = posY;
  built_ = true;
}

void WorldRankListController::UpdateItemList() {
  // A place beyond the last row matches no row, and then none shows "You".
  const int place = PlaceAt(contentPositionY_);
  engine::log::Debug("yourIndex = {}", place);
  const std::vector<RankingData>& entries = rankingData_.RankingDataList;
  for (size_t i = 0; i < contentList_.size(); ++i) {
    WorldRankItemView* row = contentList_[i].Get();
    // A row whose reference no longer resolves is skipped; the numbering of the others is
    // unaffected because it follows the index.
    if (row == nullptr) continue;
    const int number = static_cast<int>(i) + 1;
    // A row that marked the player after an earlier clear goes back to its entry: one "You".
    if (number == place) {
      row->SetItemInfo(number, nullptr, kYourName);
    } else {
      row->SetItemInfo(number, FlagForRow(i), i < entries.size() ? entries[i].rankName : std::string());
    }
  }
}

void WorldRankListController::RollingRanking() {
  // The roll subtracts from the current position, which is loaded by the build, so the list must
  // exist first.
  if (!built_) Build();
  const Roll roll = RollFor(Required(ScoreManager::Instance(), "ScoreManager").RubyScore());
  rollingRate_ = roll.rate;
  // From 800, a step of 1000 would give -200, which is held at -155. This must precede
  // UpdateItemList, which reads the new position.
  contentPositionY_ = std::max(contentPositionY_ - roll.step, contentMinPositionY);
  UpdateItemList();
  scrollStartTime = kScrollCountdownSeconds;
  isStartScroll_ = true;
  // Cleared so that waiting on this roll does not complete on the end of the previous one.
  isRollEnd_ = false;
}

// Call this after RollingRanking: before the first roll nothing raises the flag, and after a
// finished one it is still raised.
engine::Task<void> WorldRankListController::WaitRollIsEnd() {
  co_await engine::WaitUntil([this] { return isRollEnd_; });
}

void WorldRankListController::Update() {
  if (!isStartScroll_) return;
  scrollStartTime -= time().deltaTime;
  if (scrollStartTime <= 0.0f) {
    // Cleared before the launch so that each countdown starts one scroll. The task is detached
    // because Update cannot await it.
    isStartScroll_ = false;
    engine::Forget(ScrollRanking());
  }
}

engine::Task<void> WorldRankListController::ScrollRanking() {
  if (rollingRate_ > 0.0f) {
    engine::log::Debug("ScrollRanking rate = {}", rollingRate_);
    engine::Transform& content = Required(contentRext.Get(), "WorldRankListController.contentRext").transform();
    const engine::Vec3 at = content.localPosition();
    // The target height is read now, when the countdown is over, while x and depth stay as they
    // are. Rates from 0.5 to 2 give scrolls of 1.5 to 6 seconds.
    co_await engine::Tween::LocalPosition(content, {at.x, contentPositionY_, at.z}, rollingRate_ * kScrollSecondsPerRate);
  }
  // Stands outside the condition so that a zero rate, which skips the scroll, still releases the
  // waiter.
  isRollEnd_ = true;
}

ENGINE_REGISTER_COMPONENT(WorldRankListController) {
  type.Field("listItemTemplate", &WorldRankListController::listItemTemplate)
      .Field("contentTransfrom", &WorldRankListController::contentTransfrom)
      .Field("contentRext", &WorldRankListController::contentRext)
      .Field("flagDataList", &WorldRankListController::flagDataList)
      .Field("scrollStartTime", &WorldRankListController::scrollStartTime);
}
