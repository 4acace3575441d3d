/*
 * Keeps the scores and their display in step during a play and decides its outcome once the
 * bottle's entry window closes. Too few pieces lead straight to the fail screen; otherwise
 * EndTumbixInBottleAsync runs the finale as one chain of waits: zoom in, squirt animation, zoom
 * out, squirt-out with its bonus tiers, confetti, clear screen. The squirt-out is one tweened
 * value that both drives the splash's height and triggers the bonuses, through a state shared by
 * the task and the tween's callback.
 */
#include "bottle/in_game_manager.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/required.h"
#include "bottle/bottle_controller.h"
#include "camera/main_camera_controller.h"
#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/analytics.h"
#include "engine/tween/tween.h"
#include "base/game_environment.h"
#include "game/course_object_controller.h"
#include "game/stage_setting.h"
#include "game/scene_controller.h"
#include "game/score_manager.h"
#include "game/tumbix_game_manager.h"
#include "ui/clear_ui_controller.h"
#include "ui/fail_ui_controller.h"
#include "ui/game_ui_manager.h"
#include "ui/in_game_ui_controller.h"
#include "ui/score_count_up_controller.h"

namespace {

ScoreManager& Scores() { return Required(ScoreManager::Instance(), "ScoreManager"); }

GameUIManager& UI() { return Required(GameUIManager::Instance(), "GameUIManager"); }

InGameUIController& Hud() { return Required(UI().GetInGameUIController(), "GameUIManager.inGameUIController"); }

TumbixGameManager& Game() { return Required(TumbixGameManager::Instance(), "TumbixGameManager"); }

ScoreCountUpController& CountUp() { return Required(UI().GetScoreCountUpController(), "GameUIManager.scoreCountUpController"); }

constexpr int kConfettiPauseMilSec = 2000;
constexpr float kMaxSquirtOutRate = 1.1f;
constexpr float kSquirtOutValueBase = 36.0f;

// The bonus tiers from the top: the fraction of valueBase that passes each, its multiplier of
// the ruby score at the start (the base is already counted once, hence 19 for X20), its log line.
struct SquirtTier {
  RateEnum kind;
  float fraction;
  int multiplier;
  const char* logLine;
};
// The order from highest to lowest matters, as both loops over this table take the first match.
// The multipliers add up: the base counted once plus 19 makes 20 times, plus 20 makes 40, plus 20
// makes 60, plus 40 makes 100.
constexpr SquirtTier kSquirtTiers[] = {
    {RateEnum::X100, 1.0f, 40, "x 100 !!"},
    {RateEnum::X60, 0.7f, 20, "x 60 !!"},
    {RateEnum::X40, 0.45f, 20, "x 40 !!"},
    {RateEnum::X20, 0.2f, 19, "x 20 !!"},
};

}  // namespace

void InGameManager::Start() {
  const std::vector<engine::GameObject*> courses = scene().FindGameObjectsWithTag("Course");
  // With no course or several there is no telling which one to switch, so the reference stays
  // empty and the finale later skips the switch. The check also makes front() valid below.
  if (courses.size() != 1) {
    engine::log::Error("InGameManager on {} found {} objects tagged \"Course\" (needs exactly one): the course will not switch",
                       gameObject().path(), courses.size());
    return;
  }
  courseObjectController_ = courses.front()->GetComponent<CourseObjectController>();
  if (CourseObjectController* course = courseObjectController_.Get()) {
    course->ToStart();
  } else {
    engine::log::Error("the object tagged \"Course\" ({}) has no CourseObjectController", courses.front()->path());
  }
}

void InGameManager::GameStart() {
  engine::log::Debug("GameStart");
  Required(SceneController::Instance(), "SceneController").GoToGameFromStart();
  Game().InGameStart();
  Hud().SetScoreUIActive(true);
}

void InGameManager::IncreaseTumbix() {
  ScoreManager& scores = Scores();
  scores.SetTumbixScore(scores.TumbixScore() + 1);
  Hud().SetScore(scores.TumbixScore(), scores.TumbixDenom());
}

void InGameManager::DecreaseTumbix() {
  ScoreManager& scores = Scores();
  // The score never goes below zero through this call; at zero the display is left alone too.
  if (scores.TumbixScore() <= 0) return;
  scores.SetTumbixScore(scores.TumbixScore() - 1);
  Hud().SetScore(scores.TumbixScore(), scores.TumbixDenom());
}

void InGameManager::IncreaseRuby() {
  ScoreManager& scores = Scores();
  scores.SetRubyScore(scores.RubyScore() + 1);
  Hud().SetRubyNum(scores.RubyScore());
}

void InGameManager::DecreaseRuby() {
  ScoreManager& scores = Scores();
  if (scores.RubyScore() <= 0) return;
  scores.SetRubyScore(scores.RubyScore() - 1);
  Hud().SetRubyNum(scores.RubyScore());
}

// Called by BottleController when no piece has entered for the set time. Reaching the target
// exactly is enough: 20 of 20 clears the stage, 19 of 20 fails it.
void InGameManager::EndTumbixInBottle() {
  engine::log::Debug("EndTumbixInBottle");
  const ScoreManager& scores = Scores();
  if (scores.TumbixScore() < scores.TumbixDenom()) {
    StartGameFailed();
    return;
  }
  // The caller is a per-frame update that cannot wait, so the finale runs on as a task of its own.
  engine::Forget(EndTumbixInBottleAsync());
}

void InGameManager::StartGameFailed() {
  const ScoreManager& scores = Scores();
  InGameUIController& hud = Hud();
  hud.SetScoreUIActive(false);
  hud.DispResultRubyScore(false);
  FailUIController& fail = Required(UI().GetFailUIController(), "GameUIManager.failUIController");
  fail.SetResult(scores.TumbixScore(), scores.TumbixDenom());
  fail.SetActiveFailUI(true);
  Game().FailUI();
}

// Lives as long as the longer of the StartSquirtOut call and its tween.
struct InGameManager::SquirtOutState {
  float rate = 0.0f;
  float valueBase = kSquirtOutValueBase;
  // The ruby score before any bonus. Each tier multiplies this fixed number, so bonuses already
  // paid do not compound into later ones.
  int rubyScoreBase = 0;
  bool isThrough[std::size(kSquirtTiers)] = {};  // by the index into kSquirtTiers
  engine::Ref<ScoreCountUpController> countUp;
};

// Every step starts only after the waits before it are done. The camera and the bottle are looked
// up once here and held by reference across the waits, so both must outlive the whole sequence.
engine::Task<void> InGameManager::EndTumbixInBottleAsync() {
  Game().StartResultUI();
  CountUp().Initialize();
  MainCameraController& camera = Required(mainCameraController.Get(), "InGameManager.mainCameraController");
  BottleController& bottle = Required(bottleController.Get(), "InGameManager.bottleController");
  {
    // Both tasks are created before the wait so that zoom and animation can overlap; the course
    // changes only when the slower one is done.
    engine::Task<void> zoomIn = camera.ZoomInBottle();
    engine::Task<void> bubble = bottle.StartBubbleAsync();
    co_await engine::WhenAll(std::move(zoomIn), std::move(bubble));
  }
  // Without the stage's one course (told once, on the first frame) the course stays as it is.
  if (CourseObjectController* course = courseObjectController_.Get()) course->ToResult();
  {
    engine::Task<void> zoomOut = camera.ZoomOutBottle();
    engine::Task<void> ready = bottle.ReadySquirtOut();
    co_await engine::WhenAll(std::move(zoomOut), std::move(ready));
  }
  // The skip control is shown just for the squirt-out and its count-up, and hidden again once both
  // have finished.
  CountUp().SetActiveRubyCounterSkip(true);
  co_await StartSquirtOut(SquirtOutRate());
  CountUp().SetActiveRubyCounterSkip(false);
  bottle.StartConffetti();
  co_await engine::Delay(kConfettiPauseMilSec);
  InGameUIController& hud = Hud();
  hud.SetScoreUIActive(false);
  hud.DispResultRubyScore(false);
  // Completion is reported before the clear screen is awaited, so it does not depend on that
  // screen running to its end.
  Required(GameEnvironment::Current().services, "GameEnvironment.services")
      .Analytics()
      .ProgressionEvent(engine::ProgressionStatus::Complete, "Stage" + std::to_string(Scores().StageLv()));
  ClearUIController& clear = Required(UI().GetClearUIController(), "GameUIManager.clearUIController");
  clear.DispClearUI(true);
  co_await clear.StartDispClearUI();
  // Held back until the clear screen's opening sequence has finished.
  Game().EndResultUI();
}

float InGameManager::SquirtOutRate() const {
  const int max = Required(StageSetting::Instance(), "StageSetting").maxTumbixInBottle;
  // Stage loading refuses such a value; a stage built some other way gets no bonus.
  if (max <= 0) {
    engine::log::Error("StageSetting.maxTumbixInBottle is {} (must be above 0): the squirt-out passes no tier", max);
    return 0.0f;
  }
  // Converted before dividing, since an integer division would turn 15 of 20 into 0 instead of
  // 0.75. The result may exceed 1; StartSquirtOut caps it.
  return static_cast<float>(Scores().TumbixScore()) / static_cast<float>(max);
}

RateEnum InGameManager::TierForRate(float rate) {
  for (const SquirtTier& tier : kSquirtTiers) {
    if (rate >= tier.fraction) return tier.kind;
  }
  return RateEnum::NONE;
}

engine::Task<void> InGameManager::StartSquirtOut(float rate) {
  auto state = std::make_shared<SquirtOutState>();
  // The cap limits both height and time: 1.5 becomes 1.1, so the value ends at 39.6, just above
  // the 36 that the top tier needs.
  state->rate = rate > kMaxSquirtOutRate ? kMaxSquirtOutRate : rate;
  state->rubyScoreBase = Scores().RubyScore();
  engine::log::Debug("rate = {}, base = {}", state->rate, state->rubyScoreBase);
  ScoreCountUpController& countUp = CountUp();
  state->countUp = countUp;
  // The count-up learns the final tier before the tween starts, and the tween's callback then
  // supplies the bonus amounts as their heights are passed.
  engine::Task<void> counting = countUp.CountUpRubyScore(TierForRate(state->rate));
  // The rate sets the end value and also the duration in seconds: 0.5 rises to 18 in half a second
  // and 1.0 to 36 in one, so the average speed is the same for every result.
  engine::TweenHandle tween = engine::Tween::Float(*this, 0.0f, state->valueBase * state->rate, state->rate,
                                                   [this, state](float value) { UpdateSquirtOut(*state, value); });
  // Both run already: waiting for one and then the other is waiting for both.
  co_await tween;
  co_await counting;
}

void InGameManager::UpdateSquirtOut(SquirtOutState& state, float value) {
  // At most one tier per update, the highest not yet passed.
  for (size_t i = 0; i < std::size(kSquirtTiers); ++i) {
    const SquirtTier& tier = kSquirtTiers[i];
    // With a base of 36 the tiers lie at 7.2, 16.2, 25.2 and 36. If one update jumps from 5 to 17,
    // X40 is paid first, and X20, still unmarked, on the following update.
    if (state.isThrough[i] || value < state.valueBase * tier.fraction) continue;
    engine::log::Debug("{}", tier.logLine);
    // Marked whether or not the controller still exists, so each tier is handled once per
    // squirt-out.
    state.isThrough[i] = true;
    // Runs in the tween step: a controller gone meanwhile is skipped, not thrown through the frame.
    if (ScoreCountUpController* countUp = state.countUp.Get()) {
      countUp->AddRubyScoreForCountUp(state.rubyScoreBase * tier.multiplier, tier.kind);
    }
    break;
  }
  // Outside the loop, because the splash must follow the value on every update and not only when a
  // tier is passed.
  if (BottleController* bottle = bottleController.Get()) bottle->DoSquirtOut(value);
}

bool InGameManager::IsTumbixEnterStart() const {
  return Required(bottleController.Get(), "InGameManager.bottleController").IsTumbixEnterStart();
}

ENGINE_REGISTER_COMPONENT(InGameManager) {
  type.Field("bottleController", &InGameManager::bottleController)
      .Field("mainCameraController", &InGameManager::mainCameraController);
}
