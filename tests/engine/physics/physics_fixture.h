#pragma once
// Small scenes for the physics tests: a scene with its world, and builders for the few kinds of
// objects the tests drop, stack and cast rays at.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

namespace physics_test {

using engine::Collider;
using engine::GameObject;
using engine::Vec3;

// Writes "<trigger object> <- <entering object>" for every entry it hears; `onEnter` lets a
// test act inside the callback.
class EntryLog : public engine::Component {
 public:
  std::vector<std::string>* lines = nullptr;
  std::function<void(Collider&)> onEnter;

 protected:
  void OnTriggerEnter(Collider& other) override {
    if (lines != nullptr) lines->push_back(gameObject().name() + " <- " + other.gameObject().name());
    if (onEnter) onEnter(other);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  engine::Scene scene;
  engine::PhysicsWorld& world = scene.System<engine::PhysicsWorld>();
  std::vector<std::string> entries;

  // A dynamic sphere (a piece) unless `withBody` is false.
  GameObject& Sphere(const std::string& name, Vec3 position, float radius = 0.25f, bool withBody = true) {
    GameObject& o = scene.CreateGameObject(name);
    o.transform().SetPosition(position);
    if (withBody) o.AddComponent<engine::RigidBody>();
    o.AddComponent<engine::SphereCollider>().SetRadius(radius);
    return o;
  }

  // A static box (no body), solid or a trigger that logs its entries into `entries`.
  GameObject& Box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
    GameObject& o = scene.CreateGameObject(name);
    o.transform().SetPosition(position);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    if (trigger) o.AddComponent<EntryLog>().lines = &entries;
    return o;
  }

  static engine::RigidBody& Body(GameObject& o) { return *o.GetComponent<engine::RigidBody>(); }
  static Vec3 Position(const GameObject& o) { return o.transform().position(); }

  void Frames(int count) { scene.RunFrames(count); }
  // Runs frames until `done` holds (at most `limit`); the number of frames run, or -1.
  int FramesUntil(const std::function<bool()>& done, int limit = 600) {
    for (int frame = 1; frame <= limit; ++frame) {
      scene.RunFrame(1.0f / 60.0f);
      if (done()) return frame;
    }
    return -1;
  }
};

}  // namespace physics_test
