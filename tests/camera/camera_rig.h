#pragma once
// A headless scene with the stage's camera object (camera, controller and view on one object),
// the stage's settings and a world without gravity, so tests decide when pieces cross a line.

#include <gtest/gtest.h>

#include <string>

#include "camera/camera_line_view.h"
#include "camera/main_camera_controller.h"
#include "camera/main_camera_view.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/stage_setting.h"

namespace camera_test {

inline const engine::Vec3 kCameraStart{0.0f, 0.0f, -10.0f};
inline constexpr float kCameraStartSize = 8.0f;

class CameraRigTest : public ::testing::Test {
 protected:
  CameraRigTest() {
    scene.System<engine::PhysicsWorld>().SetGravity({0, 0, 0});
    engine::GameObject& rig = scene.CreateGameObject("MainCamera");
    rig.transform().SetPosition(kCameraStart);
    camera = &rig.AddComponent<engine::Camera>();
    camera->orthographicSize = kCameraStartSize;
    view = &rig.AddComponent<MainCameraView>();
    view->mainCamera = camera;
    controller = &rig.AddComponent<MainCameraController>();
    setting = &scene.CreateGameObject("Stage").AddComponent<StageSetting>();
  }

  // A checkpoint line: a trigger box across the course at height y.
  CameraLineView& Line(float y, CheckPointEnum point, int threshold, engine::Vec3 cameraPos, float speed) {
    engine::GameObject& line = scene.CreateGameObject("Line");
    line.transform().SetPosition({0.0f, y, 0.0f});
    auto& box = line.AddComponent<engine::BoxCollider>();
    box.SetSize({10.0f, 0.5f, 1.0f});
    box.SetTrigger(true);
    CameraLineView& view = line.AddComponent<CameraLineView>();
    view.Initialize(point, threshold, cameraPos, speed);
    return view;
  }

  // A dynamic piece with the given tag, floating where it is put.
  engine::GameObject& Piece(engine::Vec3 position, const std::string& tag = "Ball") {
    engine::GameObject& piece = scene.CreateGameObject("Piece");
    piece.SetTag(tag);
    piece.transform().SetPosition(position);
    piece.AddComponent<engine::RigidBody>();
    piece.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
    return piece;
  }

  // Moves the piece into the volume at `inside`, then back out to `outside`: one entry.
  void PassThrough(engine::GameObject& piece, engine::Vec3 inside, engine::Vec3 outside) {
    piece.GetComponent<engine::RigidBody>()->Teleport(inside, engine::IdentityRotation());
    scene.RunFrames(2);
    piece.GetComponent<engine::RigidBody>()->Teleport(outside, engine::IdentityRotation());
    scene.RunFrames(2);
  }

  engine::Vec3 CameraPosition() const { return camera->transform().position(); }
  size_t RunningTweens() { return scene.System<engine::TweenManager>().activeCount(); }

  engine::Scene scene;
  engine::Camera* camera = nullptr;
  MainCameraView* view = nullptr;
  MainCameraController* controller = nullptr;
  StageSetting* setting = nullptr;
};

}  // namespace camera_test
