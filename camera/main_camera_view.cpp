/*
 * Wraps tweens on one required camera in tasks. Checkpoint moves and bottle moves both drive the
 * same transform's position, while the zoom drives only the orthographic size, which is why a
 * bottle move and a zoom can overlap without touching each other's value.
 */
#include "camera/main_camera_view.h"

#include "base/required.h"
#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

engine::Camera& MainCameraView::camera() { return Required(mainCamera.Get(), "MainCameraView.mainCamera"); }

engine::Task<void> MainCameraView::moveToPointAsync(engine::Vec3 pos, float speed) {
  co_await engine::Tween::Position(camera().transform(), pos, speed).SetEase(engine::Ease::OutQuint);
}

void MainCameraView::moveToPoint(engine::Vec3 pos, float speed) { engine::Forget(moveToPointAsync(pos, speed)); }

engine::Task<bool> MainCameraView::ZoomToBottle(engine::Vec3 pos, float speed, float zoomDepth, float zoomSpeed) {
  engine::Task<bool> move = MoveBottle(pos, speed);
  engine::Task<bool> zoom = ZoomBottle(zoomDepth, zoomSpeed);
  // Waiting for both together makes the longer one decide: durations of 2 and 3 seconds end after
  // 3, where one after the other would take 5.
  co_await engine::WhenAll(std::move(move), std::move(zoom));
  co_return true;
}

engine::Task<bool> MainCameraView::MoveBottle(engine::Vec3 pos, float speed) {
  co_await engine::Tween::Position(camera().transform(), pos, speed);
  co_return true;
}

engine::Task<bool> MainCameraView::ZoomBottle(float depth, float speed) {
  // Looked up once, so the getter and setter below work on the same camera for the whole tween,
  // even if mainCamera is set anew meanwhile.
  engine::Camera& target = camera();
  co_await engine::Tween::Value(
      target, [&target] { return target.orthographicSize; }, [&target](float size) { target.orthographicSize = size; }, depth,
      speed);
  co_return true;
}

ENGINE_REGISTER_COMPONENT(MainCameraView) { type.Field("mainCamera", &MainCameraView::mainCamera); }
