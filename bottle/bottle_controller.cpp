/*
 * Runs the bottle's entry window and passes the finale's calls on to the bottle view and the
 * splash view. InsertTumbixOrRuby opens the window and sets its countdown back to zero, Update
 * advances it, and when it runs out InGameManager::EndTumbixInBottle decides how the play ends.
 * The two flags move only forward between calls of Initialize: waiting, open, ended.
 */
#include "bottle/bottle_controller.h"

#include "base/required.h"
#include "bottle/in_game_manager.h"
#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/stage_setting.h"

void BottleController::Initialize() {
  isTumbixEnterStart_ = false;
  isTumbixEnterEnd_ = false;
  if (const StageSetting* setting = StageSetting::Instance()) {
    // Without a StageSetting the duration keeps its initial 0, and the window then closes on the
    // first Update after a piece enters.
    enterCutDuration_ = setting->tumbixBottleData.tumbixEnterCloseDuration;
  }
  if (BottleView* view = bottleView.Get()) {
    view->SetActivePuddle(false);
  } else {
    engine::log::Error("BottleController.bottleView is not set on {}: pieces will not be counted", gameObject().path());
  }
}

void BottleController::InsertTumbixOrRuby(bool isRuby) {
  BottleView* view = bottleView.Get();
  // Without a view the piece neither opens the window nor counts as a ruby.
  if (view == nullptr) return;
  isTumbixEnterStart_ = true;
  view->PlayFlash();
  if (isRuby) {
    if (InGameManager* inGame = InGameManager::Instance()) inGame->IncreaseRuby();
  }
  view->ShakingBottleSaveTumbix();
  // Each piece restarts the wait: with a duration of 2 s and pieces at 0 s and 1.5 s, the window
  // closes at about 3.5 s.
  enterCutTime_ = 0.0f;
}

void BottleController::Update() {
  if (!isTumbixEnterStart_ || isTumbixEnterEnd_) return;
  enterCutTime_ += time().deltaTime;
  if (enterCutTime_ < enterCutDuration_) return;
  // Set before the manager is called, so the end is reported once even if pieces still drop in and
  // reset the time.
  isTumbixEnterEnd_ = true;
  if (InGameManager* inGame = InGameManager::Instance()) inGame->EndTumbixInBottle();
}

engine::Task<void> BottleController::StartBubbleAsync() {
  co_await Required(bottleView.Get(), "BottleController.bottleView").ShakingBottleSquirtOut();
}

engine::Task<void> BottleController::ReadySquirtOut() {
  BottleView& view = Required(bottleView.Get(), "BottleController.bottleView");
  // The view must show the squirt bottle at its starting scale before the tween grows it from
  // there.
  view.ReadySquirtOutBottle();
  co_await view.ChangeSquirtOutBottleScale();
}

void BottleController::DoSquirtOut(float value) {
  // Called every frame of the squirt-out tween: missing parts are told, not thrown.
  if (BottleView* view = bottleView.Get()) view->SetActivePuddle(true);
  WaterSplashView* splash = splashView.Get();
  if (splash == nullptr) {
    engine::log::Error("BottleController.splashView is not set on {}", gameObject().path());
    return;
  }
  splash->gameObject().SetActive(true);
  splash->SetSplashSize(value);
}

void BottleController::StartConffetti() { Required(bottleView.Get(), "BottleController.bottleView").PlayConfetti(); }

void BottleController::EndSquirtOut() {
  WaterSplashView& splash = Required(splashView.Get(), "BottleController.splashView");
  splash.gameObject().SetActive(false);
  splash.SetSplashSize(0.0f);
}

ENGINE_REGISTER_COMPONENT(BottleController) {
  type.Field("bottleView", &BottleController::bottleView).Field("splashView", &BottleController::splashView);
}
