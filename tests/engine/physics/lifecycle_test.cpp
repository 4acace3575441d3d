// Leaving and coming back: disabled colliders, inactive objects, bodies added or removed, and
// objects that game code moves, teleports or switches to kinematic.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/physics/box2d_bridge.h"
#include "physics_fixture.h"

using namespace physics_test;
using engine::Quat;
using engine::RigidBody;
using engine::SphereCollider;

namespace {

// A row of touching spheres held by a kinematic body, like an uncut rope half, with a piece
// resting on it.
class RopeRestTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {
 protected:
  GameObject& Holder() {
    GameObject& holder = scene.CreateGameObject("holder");
    holder.AddComponent<RigidBody>().SetKinematic(true);
    for (int i = -3; i <= 3; ++i) {
      GameObject& s = scene.CreateGameObject("s" + std::to_string(i), &holder.transform());
      s.transform().SetLocalPosition({0.4f * i, 0, 0});
      s.AddComponent<SphereCollider>().SetRadius(0.25f);
    }
    return holder;
  }
};

}  // namespace

TEST_P(RopeRestTest, DisabledSphereCollidersLetPiecesThrough) {
  const bool disable = GetParam();
  GameObject& holder = Holder();
  GameObject& piece = Sphere("piece", {0.1f, 2, 0});
  Frames(120);
  ASSERT_GT(Position(piece).y, 0.3f) << "rests on the holder";
  if (disable) {
    for (SphereCollider* c : holder.transform().children()[0]->gameObject().scene().FindObjectsOfType<SphereCollider>()) {
      if (&c->gameObject() != &piece) c->SetEnabled(false);
    }
  }
  Frames(60);
  if (disable) {
    EXPECT_LT(Position(piece).y, -2.0f);
  } else {
    EXPECT_GT(Position(piece).y, 0.3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Colliders, RopeRestTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Disabled" : "Enabled"; });

TEST_F(PhysicsTest, ReactivationKeepsPositionAndVelocity) {
  world.SetGravity({0, 0, 0});
  GameObject& piece = Sphere("piece", {0, 0, 0});
  Body(piece).SetVelocity({3, 1, 0});
  Frames(30);
  const Vec3 before = Position(piece);
  EXPECT_NEAR(before.x, 1.5f, 0.01f);

  piece.SetActive(false);
  EXPECT_FALSE(Body(piece).isInSimulation());
  Frames(30);
  EXPECT_EQ(Position(piece), before);
  EXPECT_EQ(Body(piece).velocity(), Vec3(3, 1, 0));  // readable while out

  piece.SetActive(true);
  Frames(1);
  EXPECT_TRUE(Body(piece).isInSimulation());
  EXPECT_NEAR(Body(piece).velocity().x, 3.0f, 1e-5f);
  EXPECT_NEAR(Body(piece).velocity().y, 1.0f, 1e-5f);
  EXPECT_NEAR(Position(piece).x, before.x + 3.0f / 60, 1e-4f);

  // A disabled collider alone leaves the body moving, without its shape.
  piece.GetComponent<SphereCollider>()->SetEnabled(false);
  Frames(1);
  EXPECT_TRUE(Body(piece).isInSimulation());
  EXPECT_FALSE(piece.GetComponent<SphereCollider>()->isInSimulation());
  EXPECT_NEAR(Body(piece).velocity().x, 3.0f, 1e-5f);
}

TEST_F(PhysicsTest, PiecesSwitchedOffBeforeTheyEnteredEnterOnceWhenTheyAreBack) {
  world.SetGravity({0, 0, 0});
  GameObject& a = Sphere("a", {0, 0, 0});
  GameObject& b = Sphere("b", {2, 0, 0});
  GameObject& c = Sphere("c", {4, 0, 0});
  c.SetActive(false);  // the queue's last entries go ...
  b.SetActive(false);
  c.SetActive(true);  // ... and c queues again
  c.SetActive(false);
  c.SetActive(true);
  Frames(1);
  EXPECT_EQ(world.bodyCount(), 2);
  EXPECT_TRUE(Body(a).isInSimulation());
  EXPECT_FALSE(Body(b).isInSimulation());
  EXPECT_TRUE(Body(c).isInSimulation());
  EXPECT_TRUE(c.GetComponent<SphereCollider>()->isInSimulation());
  EXPECT_EQ(Position(c), Vec3(4, 0, 0));

  b.SetActive(true);
  Frames(1);
  EXPECT_EQ(world.bodyCount(), 3);
  EXPECT_TRUE(b.GetComponent<SphereCollider>()->isInSimulation());
}

TEST_F(PhysicsTest, ComponentOrderDoesNotMatterAndRemovingTheBodyLeavesAStaticCollider) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 1});
  GameObject& colliderFirst = scene.CreateGameObject("colliderFirst");
  colliderFirst.transform().SetPosition({-2, 3, 0});
  colliderFirst.AddComponent<SphereCollider>().SetRadius(0.5f);
  colliderFirst.AddComponent<RigidBody>();
  GameObject& bodyFirst = Sphere("bodyFirst", {2, 3, 0}, 0.5f);
  Frames(120);
  EXPECT_NEAR(Position(colliderFirst).y, 0.5f, 0.02f);
  EXPECT_NEAR(Position(bodyFirst).y, 0.5f, 0.02f);

  // Without its body the sphere stays where it is, and a piece dropped on it stops there.
  colliderFirst.RemoveComponent(Body(colliderFirst));
  GameObject& piece = Sphere("piece", {-2, 3, 0}, 0.25f);
  Frames(120);
  EXPECT_NEAR(Position(piece).y, 1.25f, 0.05f);
  EXPECT_EQ(colliderFirst.GetComponent<SphereCollider>()->attachedRigidBody(), nullptr);
}

TEST_F(PhysicsTest, StaticCollidersFollowTheirObjects) {
  GameObject& shelf = Box("shelf", {0, 0, 0}, {2, 0.5f, 1});
  GameObject& piece = Sphere("piece", {0, 1, 0});
  Frames(180);
  ASSERT_TRUE(Body(piece).IsSleeping());
  shelf.transform().SetPosition({5, 0, 0});  // the resting piece wakes and falls
  Frames(60);
  EXPECT_LT(Position(piece).y, -2.0f);

  // A trigger moved over a sleeping piece reports it.
  Box("floor", {0, -10, 0}, {40, 1, 1});
  Frames(180);
  ASSERT_TRUE(Body(piece).IsSleeping());
  GameObject& sweep = Box("sweep", {-10, Position(piece).y, 0}, {1, 1, 1}, true);
  Frames(2);
  EXPECT_TRUE(entries.empty());
  sweep.transform().SetPosition(Position(piece));
  Frames(2);
  EXPECT_EQ(entries, (std::vector<std::string>{"sweep <- piece"}));

  // Scaling a static collider reshapes it.
  shelf.transform().SetPosition({0, -5, 0});
  shelf.transform().SetLocalScale({1, 4, 1});
  Frames(1);
  auto hit = world.Raycast({0, 0, 0}, {0, -1, 0}, 10, 1u);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);  // top of a box 2 high around y = -5
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformAndPushPieces) {
  world.SetGravity({0, 0, 0});
  GameObject& pusher = Sphere("pusher", {-3, 0, 0}, 0.5f);
  Body(pusher).SetKinematic(true);
  GameObject& piece = Sphere("piece", {0, 0, 0});
  for (int frame = 0; frame < 60; ++frame) {
    pusher.transform().SetPosition({-3 + 0.1f * frame, 0, 0});
    Frames(1);
  }
  EXPECT_NEAR(Position(pusher).x, -3 + 0.1f * 59, 1e-4f);
  EXPECT_GT(Position(piece).x, Position(pusher).x + 0.7f);  // pushed ahead of it

  // Made dynamic it falls once there is gravity again; made kinematic it holds its velocity.
  world.SetGravity({0, -9.81f, 0});
  Body(pusher).SetKinematic(false);
  Frames(30);
  EXPECT_LT(Body(pusher).velocity().y, -4.0f);
  Body(pusher).SetKinematic(true);
  Vec3 v = Body(pusher).velocity();
  Frames(30);
  EXPECT_NEAR(Body(pusher).velocity().y, v.y, 1e-4f);
}

TEST_F(PhysicsTest, TeleportSkipsWhatLiesBetweenAndBodiesKeepTheirDepthAndTilt) {
  world.SetGravity({0, 0, 0});
  Box("wall", {0, 0, 0}, {0.5f, 10, 1});
  GameObject& piece = Sphere("piece", {-2, 0, 3});
  piece.transform().SetRotation(glm::angleAxis(glm::radians(30.0f), Vec3(1, 0, 0)));
  Body(piece).SetVelocity({2, 0, 0});
  Body(piece).SetAngularVelocity(1.0f);
  Frames(10);
  Body(piece).Teleport({2, 0, 3}, piece.transform().rotation());
  Frames(30);
  EXPECT_GT(Position(piece).x, 2.5f);  // went on from beyond the wall
  EXPECT_NEAR(Body(piece).velocity().x, 2.0f, 1e-4f);
  EXPECT_EQ(Position(piece).z, 3.0f);
  // Spinning about z keeps the 30 degree tilt about x: the z axis stays 30 degrees off.
  Vec3 zAxis = piece.transform().rotation() * Vec3(0, 0, 1);
  EXPECT_NEAR(zAxis.z, std::cos(glm::radians(30.0f)), 1e-4f);
}

// The tilt is kept beside the body, not in it: it must follow the object's rotation whenever game
// code sets one, and come back with the body after it was switched off.
TEST_F(PhysicsTest, ABodysTiltFollowsItsObjectThroughUprightAndSwitchedOffSpells) {
  world.SetGravity({0, 0, 0});
  GameObject& piece = Sphere("piece", {0, 0, 0});
  const Quat tilted = glm::angleAxis(glm::radians(30.0f), Vec3(1, 0, 0));
  const auto zAxisHeight = [&] { return (piece.transform().rotation() * Vec3(0, 0, 1)).z; };
  const struct {
    const char* step;
    std::function<void()> act;
    float zAxis;  // after spinning a while
  } steps[] = {
      {"tilted", [&] { piece.transform().SetRotation(tilted); }, std::cos(glm::radians(30.0f))},
      {"set upright", [&] { piece.transform().SetRotation(engine::IdentityRotation()); }, 1.0f},
      {"tilted again", [&] { Body(piece).Teleport(Position(piece), tilted); }, std::cos(glm::radians(30.0f))},
      {"switched off and on", [&] { piece.SetActive(false); Frames(1); piece.SetActive(true); }, std::cos(glm::radians(30.0f))},
      {"upright while off", [&] { piece.SetActive(false); piece.transform().SetRotation(engine::IdentityRotation()); piece.SetActive(true); }, 1.0f},
  };
  for (const auto& s : steps) {
    s.act();
    Body(piece).SetAngularVelocity(2.0f);
    Frames(20);
    EXPECT_NEAR(zAxisHeight(), s.zAxis, 1e-4f) << s.step;
    EXPECT_GT(std::abs(engine::physics_detail::ZAngle(piece.transform().rotation())), 0.1f) << s.step << ": it spun";
  }
}

// Bodies under bodies are counted in a byte: deeper nesting is told and written as the deepest.
TEST_F(PhysicsTest, BodiesNestedDeeperThanADepthByteAreToldAndStillSimulated) {
  engine::log::LogCapture errors;
  GameObject* parent = nullptr;
  GameObject* deepest = nullptr;
  for (int i = 0; i <= 257; ++i) {
    GameObject& o = scene.CreateGameObject("b" + std::to_string(i), parent != nullptr ? &parent->transform() : nullptr);
    o.AddComponent<engine::RigidBody>().SetUseGravity(false);
    o.AddComponent<SphereCollider>().SetRadius(0.25f);
    parent = deepest = &o;
  }
  Frames(2);
  EXPECT_EQ(errors.Count("under more than 255 others"), 2u) << "the bodies at depth 256 and 257";
  EXPECT_TRUE(Body(*deepest).isInSimulation());
}

TEST_F(PhysicsTest, ScaledSphereCollidesWithItsScaledSize) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 1});
  GameObject& big = Sphere("big", {0, 3, 0}, 0.5f);
  big.transform().SetLocalScale({2, 2, 2});
  Frames(120);
  EXPECT_NEAR(Position(big).y, 1.0f, 0.02f);
}

TEST_F(PhysicsTest, SlidingBlockPushesPiecesAndAMovingTriggerKeepsItsOccupant) {
  Box("floor", {0, -0.5f, 0}, {40, 1, 1});
  GameObject& block = Box("block", {-3, 0.5f, 0}, {1, 1, 1});
  GameObject& piece = Sphere("piece", {0, 0.25f, 0});
  GameObject& gate = Box("gate", {0, 0.5f, 0}, {1.5f, 1.5f, 1}, true);
  Frames(10);
  ASSERT_EQ(entries, (std::vector<std::string>{"gate <- piece"}));
  float closest = 10.0f;
  for (int frame = 1; frame <= 90; ++frame) {
    block.transform().SetPosition({-3 + 0.08f * frame, 0.5f, 0});
    gate.transform().SetPosition({0.01f * frame, 0.5f, 0});
    Frames(1);
    closest = std::min(closest, Position(piece).x - Position(block).x);
  }
  EXPECT_NEAR(Position(block).x, -3 + 0.08f * 90, 1e-3f);  // the block went where it was put
  EXPECT_GT(Position(piece).x, 4.0f);                       // and pushed the piece ahead of it
  EXPECT_GT(closest, 0.75f - 0.05f);                        // without sinking into it
  // The trigger started to move with the piece inside: that is no new entry.
  EXPECT_EQ(entries, (std::vector<std::string>{"gate <- piece"}));
}

// A body keeps the mass it should through its shapes leaving and coming back: a piece switched
// off and on again (as the pool takes it back and hands it out) pushes another as a fresh piece
// does, and a body whose child's shape is switched off is weighed from the shape it keeps.
TEST(PhysicsMass, ABodyPushesAsAFreshOneAfterItsShapesLeave) {
  enum class Before { Nothing, SwitchedOffAndOn, ChildShapeOff };
  const auto push = [](Before before) {
    engine::Scene scene;
    scene.System<engine::PhysicsWorld>().SetGravity({0, 0, 0});
    const auto sphere = [&scene](const char* name, Vec3 at, float mass, engine::Transform* parent) -> GameObject& {
      GameObject& o = scene.CreateGameObject(name, parent);
      o.transform().SetPosition(at);
      if (parent == nullptr) o.AddComponent<RigidBody>().SetMass(mass);
      o.AddComponent<SphereCollider>().SetRadius(0.5f);
      return o;
    };
    GameObject& heavy = sphere("heavy", {0, 0, 0}, 2.0f, nullptr);
    GameObject* child = before == Before::ChildShapeOff ? &sphere("heavyTop", {0, 1.5f, 0}, 0.0f, &heavy.transform()) : nullptr;
    GameObject& light = sphere("light", {3, 0.3f, 0}, 0.05f, nullptr);
    scene.RunFrames(1);
    if (before == Before::SwitchedOffAndOn) heavy.SetActive(false);
    if (child != nullptr) child->SetActive(false);
    scene.RunFrames(1);
    heavy.SetActive(true);
    heavy.GetComponent<RigidBody>()->SetVelocity({4, 0, 0});
    scene.RunFrames(60);
    return std::make_pair(light.GetComponent<RigidBody>()->velocity(), heavy.GetComponent<RigidBody>()->angularVelocity());
  };
  const auto fresh = push(Before::Nothing);
  ASSERT_GT(fresh.first.x, 2.0f);  // the light piece was struck
  for (Before before : {Before::SwitchedOffAndOn, Before::ChildShapeOff}) {
    const auto after = push(before);
    EXPECT_NEAR(after.first.x, fresh.first.x, 1e-4f) << static_cast<int>(before);
    EXPECT_NEAR(after.first.y, fresh.first.y, 1e-4f) << static_cast<int>(before);
    EXPECT_NEAR(after.second, fresh.second, 1e-4f) << static_cast<int>(before);
  }
}
