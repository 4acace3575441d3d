#pragma once
// Moves and zooms the game's orthographic camera with tweens: an eased move for the checkpoints,
// which nobody waits for, and the bottle zoom, which moves the camera and changes its size side
// by side and lets the caller wait for both. Every speed here is a tween duration in seconds of
// game time; every depth an orthographic size.

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/task/task.h"

class MainCameraView : public engine::Component {
 public:
  engine::Ref<engine::Camera> mainCamera;  // set in the scene or the stage template

  // Tweens the camera object's world position to `pos` with quintic ease-out; ends with the tween.
  engine::Task<void> moveToPointAsync(engine::Vec3 pos, float speed);
  // The same, started and left to run.
  void moveToPoint(engine::Vec3 pos, float speed);

  // MoveBottle and ZoomBottle side by side; true once the longer of the two has ended.
  engine::Task<bool> ZoomToBottle(engine::Vec3 pos, float speed, float zoomDepth, float zoomSpeed);
  // Tweens the camera object's world position to `pos` (quadratic ease-out).
  engine::Task<bool> MoveBottle(engine::Vec3 pos, float speed);
  // Tweens the camera's orthographic size to `depth` (quadratic ease-out).
  engine::Task<bool> ZoomBottle(float depth, float speed);

 private:
  engine::Camera& camera();
};
