#include "autoplay/autoplayer.h"

#include <algorithm>

#include "course/joint_view.h"
#include "course/rope_parent_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "game/tumbix_game_manager.h"
#include "ui/clear_ui_controller.h"
#include "ui/clear_ui_view.h"
#include "ui/fail_ui_controller.h"
#include "ui/fail_ui_view.h"
#include "ui/game_ui_manager.h"

namespace autoplay {

namespace {

// Frames at 60 a second; Frames() turns them into frames of the run, so that the player waits
// as long at any frame rate.
constexpr int kLookFrames = 20;      // a new screen is looked at this long before a tap ...
constexpr int kLookJitter = 20;      // ... plus up to this much
constexpr int kHoldFrames = 4;       // a touch stays down this long (the finger marker shows)
constexpr int kRetryFrames = 150;    // a tap that changed nothing is tried again after this
constexpr int kSettleFrames = 60;    // a rope's pile that has not grown for this long ...
constexpr int kSettleJitter = 30;    // ... plus up to this much, is cut
constexpr int kRetouchFrames = 20;   // a rope still whole after a touch is touched again
constexpr int kStillFrames = 90;     // nothing moving for this long: cut what holds the most
constexpr int kOverdueFrames = 1200; // no cut for this long: cut what holds the most
constexpr float kStillSpeed = 0.3f;  // world units a second
constexpr int kStartColumns = 6;
constexpr int kStartRows = 12;
constexpr int64_t kFinger = 0;

}  // namespace

Autoplayer::Autoplayer(engine::Scene& scene, AutoplayOptions options)
    : scene_(&scene), input_(&scene.System<engine::Input>()), options_(options), random_(options.seed), view_(scene) {
  input_->AddSource(*this);
}

uint64_t Autoplayer::Frames(int frames) const {
  const int rate = options_.frameRate > 0 ? options_.frameRate : 60;
  return static_cast<uint64_t>((static_cast<int64_t>(frames) * rate + 30) / 60);
}

// Made after the scene's Input, so unhooked before it goes.
Autoplayer::~Autoplayer() { input_->RemoveSource(*this); }

TumbixGameManager* Autoplayer::Game() {
  if (game_ == nullptr) game_ = engine::Ref<TumbixGameManager>(scene_->FindObjectOfType<TumbixGameManager>());
  return game_.Get();
}

void Autoplayer::Feed(engine::Input& input, uint64_t frame) {
  if (held_) {
    if (frame >= releaseFrame_) Release(input);
    return;
  }
  TumbixGameManager* game = Game();
  if (game == nullptr) return;
  if (game->status() != status_) StatusChanged(game->status(), frame);
  if (status_ == GameStatusEnum::InGame) PlayCourse(input, frame);  // watches the piles every frame
  if (frame < waitUntil_) return;
  GameUIManager* ui = scene_->FindObjectOfType<GameUIManager>();
  switch (status_) {
    case GameStatusEnum::StartUI:
      PlayStartScreen(input, frame);
      break;
    case GameStatusEnum::FailUI:
      if (ui != nullptr && ui->GetFailUIController() != nullptr && ui->GetFailUIController()->failView) {
        PressButton(input, ui->GetFailUIController()->failView->continueButton.Get(), frame);
      }
      break;
    case GameStatusEnum::ResultUIEnd:
      if (ui != nullptr && ui->GetClearUIController() != nullptr && ui->GetClearUIController()->clearView) {
        PressButton(input, ui->GetClearUIController()->clearView->noThanksButton.Get(), frame);
      }
      break;
    default:
      break;
  }
}

void Autoplayer::StatusChanged(GameStatusEnum status, uint64_t frame) {
  engine::log::Debug("autoplay: status {} at frame {}", static_cast<int>(status), frame);
  status_ = status;
  waitUntil_ = frame + Frames(kLookFrames + random_.Below(kLookJitter));
  if (status != GameStatusEnum::InGame) return;
  ropes_.clear();
  for (RopeParentController* rope : scene_->FindObjectsOfType<RopeParentController>()) {
    RopeWatch& watch = ropes_.emplace_back(*rope);
    watch.settleFrames = static_cast<int>(Frames(kSettleFrames + random_.Below(kSettleJitter)));
  }
  std::stable_sort(ropes_.begin(), ropes_.end(), [](const RopeWatch& a, const RopeWatch& b) { return a.top() > b.top(); });
  lastMotionFrame_ = frame;
  lastCutFrame_ = frame;
}

void Autoplayer::PlayStartScreen(engine::Input& input, uint64_t frame) {
  if (const std::optional<engine::Vec2> point = StartPoint()) {
    engine::log::Debug("autoplay: start tap at ({:.0f}, {:.0f})", point->x, point->y);
    Touch(input, *point, frame);
  }
  waitUntil_ = frame + Frames(kRetryFrames);
}

std::optional<engine::Vec2> Autoplayer::StartPoint() {
  const std::vector<engine::Vec2> points = view_.PanelPoints(kStartColumns, kStartRows);
  if (points.empty()) return std::nullopt;
  return points[static_cast<size_t>(random_.Below(static_cast<int>(points.size())))];
}

void Autoplayer::PressButton(engine::Input& input, const engine::Button* button, uint64_t frame) {
  if (const std::optional<engine::Vec2> centre = view_.ButtonCentre(button)) {
    engine::log::Debug("autoplay: tap {} at ({:.0f}, {:.0f})", button->gameObject().name(), centre->x, centre->y);
    Touch(input, *centre, frame);
    waitUntil_ = frame + Frames(kRetryFrames);
  }
}

void Autoplayer::PlayCourse(engine::Input& input, uint64_t frame) {
  if (!options_.cutRopes) return;
  pieces_.clear();
  bool moving = false;
  scene_->FindGameObjectsWithTag("Ball", pieceObjects_);
  for (const engine::GameObject* piece : pieceObjects_) {
    pieces_.push_back(piece->transform().position());
    const engine::RigidBody* body = piece->GetComponent<engine::RigidBody>();
    if (body != nullptr && !body->IsSleeping() && glm::length(body->velocity()) > kStillSpeed) moving = true;
  }
  if (moving) lastMotionFrame_ = frame;
  for (RopeWatch& rope : ropes_) {
    if (rope.intact()) rope.Observe(pieces_, frame);
  }
  if (frame < waitUntil_) return;

  RopeWatch* rope = ChooseRope(frame);
  if (rope == nullptr) return;
  rope->LiveJoints(joints_);
  reachable_.clear();
  for (JointView* joint : joints_) {
    if (const std::optional<engine::Vec2> point = view_.JointPoint(*joint)) reachable_.emplace_back(joint, *point);
  }
  if (reachable_.empty()) return;  // off screen for now: the camera has not come down to it
  const auto& [joint, point] = reachable_[static_cast<size_t>(random_.Below(static_cast<int>(reachable_.size())))];
  engine::log::Debug("autoplay: cut {} at {} on frame {} ({} pieces on it)", joint->controller->gameObject().name(),
                     joint->gameObject().name(), frame, rope->pressing());
  Touch(input, point, frame);
  rope->tappedFrame = frame;
  lastCutFrame_ = frame;
}

RopeWatch* Autoplayer::ChooseRope(uint64_t frame) {
  const auto ready = [&](const RopeWatch& rope) {
    return rope.intact() && (rope.tappedFrame == 0 || frame - rope.tappedFrame >= Frames(kRetouchFrames));
  };
  for (RopeWatch& rope : ropes_) {
    if (ready(rope) && rope.pressing() > 0 && frame - rope.pileGrewFrame() >= static_cast<uint64_t>(rope.settleFrames)) return &rope;
  }
  // Nothing settled on any rope: when the course has come to rest, or nothing was cut for a long
  // time, the rope holding the most (the highest of equals) is what keeps the stage from going on.
  if (frame - lastMotionFrame_ < Frames(kStillFrames) && frame - lastCutFrame_ < Frames(kOverdueFrames)) return nullptr;
  RopeWatch* most = nullptr;
  for (RopeWatch& rope : ropes_) {
    if (ready(rope) && (most == nullptr || rope.pressing() > most->pressing())) most = &rope;
  }
  return most;
}

void Autoplayer::Touch(engine::Input& input, engine::Vec2 point, uint64_t frame) {
  if (input.isDevelopmentBuild()) {
    input.PushMouseMove(point);
    input.PushMouseButton(static_cast<int>(engine::MouseButton::Left), true, point);
  } else {
    input.PushTouchDown(kFinger, point);
  }
  held_ = point;
  releaseFrame_ = frame + Frames(kHoldFrames);
}

void Autoplayer::Release(engine::Input& input) {
  if (input.isDevelopmentBuild()) {
    input.PushMouseButton(static_cast<int>(engine::MouseButton::Left), false, *held_);
  } else {
    input.PushTouchUp(kFinger, *held_);
  }
  held_.reset();
}

}  // namespace autoplay
