#pragma once
// The top of the game, in the scene outside the stage templates. Loads the player's progress on
// its first frame, starts the analytics and attribution clients, owns the game status that every
// other part consults, and runs the stage cycle: cover the screen, destroy the stage in play,
// clone the next template, initialise the HUD and the stage, let it drop its starting pieces,
// fade in, show the start screen.

#include <string>
#include <vector>

#include "engine/assets/prefab_ref.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/services/analytics.h"
#include "engine/task/task.h"
#include "base/game_status_enum.h"
#include "base/scene_singleton.h"
#include "game/stage_manager.h"
#include "ui/fade_view.h"

class TumbixGameManager : public SceneSingleton<TumbixGameManager>, public engine::TrackingAuthorizationListener {
 public:
  // Set in the scene.
  engine::Ref<FadeView> fadeView;  // the cover of the stage load; without it nothing loads
  std::vector<engine::PrefabRef> stageTemplates;  // in play order; at least one
  int checkBallsDurationMilSec = 10000;
  engine::Ref<engine::GameObject> testStage;  // a stage placed in the scene, played once instead of a template

  // Starts the stage load and returns at its first wait, with the status NowLoading, the screen
  // covered and the old stage gone. Nobody waits for the rest. A load still running is cancelled
  // (the new one starts the cycle from the top).
  void StartGame();
  // Clear screen's next button: saves the progress and loads the next stage. When something it
  // reads is missing it throws before changing or writing anything.
  void NextStage();
  // Fail screen's retry button: sends the Fail event and loads the same stage again.
  void RestartStage();

  void InGameStart() { status_ = GameStatusEnum::InGame; }
  void StartInGame() { status_ = GameStatusEnum::InGame; }
  void StartResultUI() { status_ = GameStatusEnum::ResultUI; }
  // The two ends of a play; each also reports the stage's result to the executable's report.
  void EndResultUI();
  void FailUI();

  bool CanTouch() const;
  bool IsInGame() const { return status_ == GameStatusEnum::InGame; }
  bool IsInDispResult() const { return status_ == GameStatusEnum::ResultUI; }
  bool IsWaitInGame() const { return status_ == GameStatusEnum::StartUI; }

  // Tells the attribution client for the build's API key to connect.
  void ConnectAttribution();

  // Every answer starts the analytics client.
  void OnTrackingAuthorization(engine::TrackingAuthorizationStatus status) override;

  GameStatusEnum status() const { return status_; }
  int stageNo() const { return stageNo_; }
  StageManager* currentStageManager() const { return currentStageManager_.Get(); }

 protected:
  // Start-up: progress, clients, first stage load.
  void Start() override;
  // A resume connects the attribution client again; a pause does nothing.
  void OnApplicationPause(bool paused) override;

 private:
  engine::Task<void> LoadStage();
  // The stage to play now: the test stage, or a fresh clone of the template for stageNo.
  engine::GameObject& ChooseStage();
  void DispStartUI() { status_ = GameStatusEnum::StartUI; }
  void SendProgression(engine::ProgressionStatus progression) const;
  void ReportResult(bool cleared) const;

  engine::Ref<StageManager> currentStageManager_;
  int stageNo_ = 0;
  GameStatusEnum status_ = GameStatusEnum::None;
  engine::TaskHolder loading_;  // the stage load in progress; last, so it goes first
};
