/*
 * Runs the stage cycle, from restoring saved progress to loading one stage after another. Start
 * reads the stage number and ruby total and calls StartGame, which replaces any running LoadStage
 * task. That task covers the screen, destroys the old stage, takes a new one from ChooseStage,
 * sets it up and uncovers it. When a play ends, the status changes and the result is reported.
 * NextStage then saves advanced progress, or RestartStage keeps the old, and both go back through
 * StartGame.
 */
#include "game/tumbix_game_manager.h"

#include <stdexcept>
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/assets/registry.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/task/scheduler.h"
#include "base/game_environment.h"
#include "game/game_report.h"
#include "base/required.h"
#include "game/score_manager.h"
#include "save/encrypted_prefs.h"
#include "save/saved_entry.h"
#include "ui/clear_ui_controller.h"
#include "ui/fail_ui_controller.h"
#include "ui/fade_controller.h"
#include "ui/game_ui_manager.h"
#include "ui/in_game_ui_controller.h"
#include "ui/start_ui_controller.h"

namespace {

constexpr const char* kStageNoKey = "stageNo";
constexpr const char* kBestScoreKey = "bestScore";
constexpr const char* kContentPositionKey = "contentPositionY";
constexpr float kStageFadeDelta = 0.02f;

engine::Services& GameServices() {
  engine::Services* services = GameEnvironment::Current().services;
  if (services == nullptr) throw std::logic_error("the game environment has no services");
  return *services;
}

ScoreManager& Score() { return Required(ScoreManager::Instance(), "ScoreManager"); }
GameUIManager& UI() { return Required(GameUIManager::Instance(), "GameUIManager"); }

}  // namespace

void TumbixGameManager::Start() {
  const GameEnvironment& environment = GameEnvironment::Current();
  // The key has to be set before the reads below, because the saved entries are scrambled with it.
  EncryptedPrefs::SetKey(environment.preferenceKey);
  stageNo_ = ReadSavedInt(kStageNoKey, 0);
  engine::log::Debug("stageNo = {}", stageNo_);
  Score().SetBestRubyScore(ReadSavedInt(kBestScoreKey, 0));
  engine::log::Debug("bestScore = {}", Score().BestRubyScore());
  ConnectAttribution();
  if (environment.platform == GamePlatform::IOS) {
    GameServices().Analytics().RequestTrackingAuthorization(*this);
  } else {
    GameServices().Analytics().Initialize();
  }
  status_ = GameStatusEnum::Initialize;
  StartGame();
}

void TumbixGameManager::OnApplicationPause(bool paused) {
  if (!paused) ConnectAttribution();
}

// The status is ignored: analytics are initialised whichever answer arrives. On iOS this replaces
// the direct call that Start makes on other platforms.
void TumbixGameManager::OnTrackingAuthorization(engine::TrackingAuthorizationStatus) { GameServices().Analytics().Initialize(); }

void TumbixGameManager::ConnectAttribution() {
  GameServices().AttributionFor(GameEnvironment::Current().attributionApiKey).Connect();
}

// Gives false while a stage loads, on the fail screen and once the result has ended, as none of
// those statuses is listed.
bool TumbixGameManager::CanTouch() const {
  return status_ == GameStatusEnum::StartUI || status_ == GameStatusEnum::InGame || status_ == GameStatusEnum::ResultUI;
}

void TumbixGameManager::StartGame() {
  // A load still running is cancelled first: the newest request wins, and the new load covers
  // the screen and destroys whatever stage the old one had begun to set up.
  loading_.Cancel();
  // The task is kept in loading_ so that the next StartGame can cancel it.
  loading_ = LoadStage();
}

engine::Task<void> TumbixGameManager::LoadStage() {
  // Without a fade view no stage is loaded, and the status and the current stage stay as they
  // were.
  if (!fadeView) co_return;
  status_ = GameStatusEnum::NowLoading;
  // Taken before the wait and the set-up, so a result's frame count includes loading: a load begun
  // on frame 100 and a result on frame 1512 give 1412.
  if (GameReport* report = GameEnvironment::Current().report) report->StageLoading(scene().time().frameCount);
  Required(UI().GetFadeController(), "GameUIManager.fadeController").SetActiveView(true);
  fadeView->SetColorAlpha(1.0f);
  if (StageManager* current = currentStageManager_.Get()) scene().Destroy(current->gameObject());
  // Puts a frame between destroying the old stage and creating the new one, since both carry a
  // StageSetting that is read through one global instance.
  co_await engine::NextFrame();

  engine::GameObject& stage = ChooseStage();
  // Stored before the stage's set-up is awaited, so if this load is cancelled the next one still
  // finds the unfinished stage and destroys it.
  currentStageManager_ = Required(stage.GetComponent<StageManager>(), "StageManager on the stage's root " + stage.name());
  Required(UI().GetInGameUIController(), "GameUIManager.inGameUIController").Initialize();
  currentStageManager_->Initialize();
  co_await currentStageManager_->StartInGame();
  co_await Required(fadeView.Get(), "TumbixGameManager.fadeView").FadeIn(kStageFadeDelta);
  Required(UI().GetStartUIController(), "GameUIManager.startUIController").SetActiveStartUIView(true);
  Required(UI().GetFadeController(), "GameUIManager.fadeController").SetActiveView(false);
  DispStartUI();
}

// A test stage returns before the level is set, the Start event sent and the stage_started line
// printed, so none of these happens for it.
engine::GameObject& TumbixGameManager::ChooseStage() {
  // The test stage plays once: the next load destroys it as the stage in play.
  if (engine::GameObject* stage = testStage.Get()) return *stage;

  Score().SetStageLv(stageNo_ + 1);
  const engine::PrefabRef& fileTemplate = GameEnvironment::Current().stageTemplate;
  // A stage file counts as a list of one, which makes the index 0 and lets stageTemplates be
  // empty.
  const size_t count = fileTemplate ? 1 : stageTemplates.size();
  if (count == 0) throw std::runtime_error("TumbixGameManager.stageTemplates is empty");
  // Stages repeat after the last template: with 5 templates, stage number 7 picks index 2 while
  // the level shown is 8. Zero and negative numbers pick the first, so no negative value is cast
  // to size_t.
  const size_t index = stageNo_ <= 0 ? 0 : static_cast<size_t>(stageNo_) % count;
  const engine::PrefabRef& chosen = fileTemplate ? fileTemplate : stageTemplates[index];
  if (!chosen) throw MissingReferenceError("TumbixGameManager.stageTemplates[" + std::to_string(index) + "] is not set");
  engine::GameObject& clone = engine::Instantiate(scene(), chosen);
  // The event and the report line both read the level from ScoreManager, so SetStageLv must come
  // before them.
  SendProgression(engine::ProgressionStatus::Start);
  if (GameReport* report = GameEnvironment::Current().report) report->StageStarted(Score().StageLv(), clone.name());
  return clone;
}

void TumbixGameManager::EndResultUI() {
  status_ = GameStatusEnum::ResultUIEnd;
  ReportResult(true);
}

void TumbixGameManager::FailUI() {
  status_ = GameStatusEnum::FailUI;
  ReportResult(false);
}

void TumbixGameManager::ReportResult(bool cleared) const {
  GameReport* report = GameEnvironment::Current().report;
  if (report == nullptr) return;
  const ScoreManager& score = Score();
  const StageManager* stage = currentStageManager_.Get();
  StageResultLine line;
  line.level = score.StageLv();
  // The name stays empty when the stage object is already gone; the counters are still reported,
  // as ScoreManager lives outside the stage.
  line.stage = stage != nullptr ? stage->gameObject().name() : std::string();
  line.result = cleared ? StageResultKind::Clear : StageResultKind::Fail;
  line.tumbixScore = score.TumbixScore();
  line.tumbixDenom = score.TumbixDenom();
  line.rubyScore = score.RubyScore();
  line.bestScore = score.BestRubyScore();
  report->StageResult(line, scene().time().frameCount);
}

// The name follows the level, not the template, so a repeated template still gets a new name, such
// as Stage8 for stage number 7.
void TumbixGameManager::SendProgression(engine::ProgressionStatus progression) const {
  GameServices().Analytics().ProgressionEvent(progression, "Stage" + std::to_string(Score().StageLv()));
}

void TumbixGameManager::NextStage() {
  // Everything is read first: a missing piece throws before any state changes or any entry is
  // written, so progress is never half-saved.
  ClearUIController& clear = Required(UI().GetClearUIController(), "GameUIManager.clearUIController");
  const int bestScore = Score().BestRubyScore();
  const float contentPosition = clear.GetWorldRankingContentPos();
  // The number saved is that of the stage to play next: after stage number 4, 5 is stored and the
  // level becomes 6.
  ++stageNo_;
  // Written within one frame: the store commits them to storage together.
  EncryptedPrefs::SetInt(kStageNoKey, stageNo_);
  EncryptedPrefs::SetInt(kBestScoreKey, bestScore);
  EncryptedPrefs::SetFloat(kContentPositionKey, contentPosition);
  clear.DispClearUI(false);
  // Comes last because the new load makes the report count the result as closed, and the entries
  // must be written by then.
  StartGame();
}

// Neither stageNo_ nor a saved entry changes, so ChooseStage works from the same number again.
void TumbixGameManager::RestartStage() {
  SendProgression(engine::ProgressionStatus::Fail);
  Required(UI().GetFailUIController(), "GameUIManager.failUIController").SetActiveFailUI(false);
  StartGame();
}

ENGINE_REGISTER_COMPONENT(TumbixGameManager) {
  type.Field("fadeView", &TumbixGameManager::fadeView)
      .Field("stageTemplates", &TumbixGameManager::stageTemplates)
      .Field("checkBallsDurationMilSec", &TumbixGameManager::checkBallsDurationMilSec)
      .Field("testStage", &TumbixGameManager::testStage);
}
