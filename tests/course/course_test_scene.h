#pragma once
// The game's fixture scene played up to the start screen, with the shipped piece in the pool and
// builders for the course parts the tests drop pieces through. Physics is real.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bottle/in_game_manager.h"
#include "course/ball.h"
#include "course/ball_pool.h"
#include "course/rate_up_box_view.h"
#include "course/rope_parent_controller.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/assets.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/world_text.h"
#include "tests/game/game_test_scene.h"

namespace course_test {

using engine::GameObject;
using engine::Vec3;

class CourseTest : public game_test::GameTest {
 protected:
  CourseTest() : shipped(std::string(TUMBIX_SOURCE_DIR) + "/assets") {}

  // The scene on its start screen with every piece back in the pool; the pool holds the shipped piece and no ruby cadence unless
  // a test sets one.
  void SetUp() override {
    Load();
    pool().ballTemplate = shipped.LoadPrefab("prefabs/ball");
    pool().InitialCount = 4;
    pool().rubyRate = 0;
    ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
    pool().ResetAllBall();  // the stage's starting batch
  }

  BallPool& pool() const { return *scene->Find("BallPool")->GetComponent<BallPool>(); }
  InGameManager& inGame() const { return *InGameManager::Instance(); }

  // The active pieces of the pool, in list order.
  std::vector<Ball*> ActiveBalls() const {
    std::vector<Ball*> found;
    for (const auto& ball : pool().pooledBalls()) {
      if (ball != nullptr && ball->gameObject().activeSelf()) found.push_back(ball);
    }
    return found;
  }
  // A normal piece handed out at `position` (not forced: the cadence may make it a ruby).
  Ball& Drop(Vec3 position, bool ruby = false) { return *pool().GetBall(position, ruby, false); }

  // Runs `frames` frames; the lowest and the highest x that `t` had at their ends.
  std::pair<float, float> XRange(const engine::Transform& t, int frames) {
    float lowest = t.position().x, highest = t.position().x;
    for (int frame = 0; frame < frames; ++frame) {
      scene->RunFrame(1.0f / 60.0f);
      lowest = std::min(lowest, t.position().x);
      highest = std::max(highest, t.position().x);
    }
    return {lowest, highest};
  }

  // A static box, solid or a trigger.
  GameObject& Block(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
    GameObject& o = scene->CreateGameObject(name);
    o.transform().SetPosition(position);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return o;
  }

  // The shipped rope of five joints, one unit apart from x - 2 to x + 2, anchored at x - 3 and x + 3.
  RopeParentController& PlaceRope(Vec3 position) {
    GameObject& rope = engine::Instantiate(*scene, shipped.LoadPrefab("prefabs/rope"), position, engine::IdentityRotation());
    return *rope.GetComponent<RopeParentController>();
  }

  // A rate box: its trigger on the movable part, a label over it.
  RateUpBoxView& RateBox(const std::string& name, Vec3 position, Vec3 size, RateBoxKindEnum kind, int rate,
                         CheckPointEnum flag) {
    GameObject& box = Block(name, position, size, true);
    RateUpBoxView& view = box.AddComponent<RateUpBoxView>();
    view.meshRenderer = &box.AddComponent<engine::MeshRenderer>();
    view.rateNumText = &scene->CreateGameObject("Label", &box.transform()).AddComponent<engine::WorldText>();
    view.movableBox = &box;
    view.flag = flag;
    view.Initilize(kind, rate, engine::Material::Create("Unlit/Color"));
    return view;
  }

  engine::Assets shipped;
};

}  // namespace course_test
