// A world at rest is not stepped by Box2D. Two scenes play the same thing, one whose world skips
// the steps in which nothing can move and one whose world steps every time, and after every frame
// both must hold the same bodies bit for bit (poses, velocities, sleep), have heard the same
// trigger entries and sleep notices in the same order and have counted the same steps: through
// falling asleep and every way a resting pile can be woken or changed.

#include <functional>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/point_joint.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

constexpr int kLedgeLayer = 3;
constexpr int kPieceLayer = 4;

// Writes "<object> asleep" or "<object> awake" whenever its body is said to fall asleep or wake.
class SleepLog : public engine::Component {
 public:
  std::vector<std::string>* lines = nullptr;

 protected:
  void OnBodySleep(bool asleep) override { lines->push_back(gameObject().name() + (asleep ? " asleep" : " awake")); }
};

class Twin {
 public:
  explicit Twin(bool skips) {
    world.SetSkipsRestingSteps(skips);
    Solid("floor", {0, -0.5f, 0}, {12, 1, 1});
    Solid("left", {-6, 3, 0}, {1, 8, 1});
    Solid("right", {6, 3, 0}, {1, 8, 1});
    Solid("ledge", {-3.5f, 2.5f, 0}, {3, 0.4f, 1}).SetLayer(kLedgeLayer);
    Solid("pusher", {4.45f, 0.25f, 0}, {0.4f, 0.4f, 1});  // beside the pile's last piece
    GameObject& sensor = Solid("sensor", {3, 0.5f, 0}, {4, 1, 1});
    sensor.GetComponent<engine::BoxCollider>()->SetTrigger(true);
    sensor.AddComponent<EntryLog>().lines = &log;
    for (int i = 0; i < 24; ++i) Piece({-4.6f + 0.55f * static_cast<float>(i % 16), 0.3f + 0.6f * static_cast<float>(i / 16), 0});
    for (int i = 0; i < 4; ++i) Piece({-4.6f + 0.55f * static_cast<float>(i), 3.0f, 0});  // on the ledge
  }

  GameObject& Solid(const std::string& name, Vec3 at, Vec3 size) {
    GameObject& o = scene.CreateGameObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    return o;
  }
  GameObject& Piece(Vec3 at) {
    GameObject& o = scene.CreateGameObject("piece" + std::to_string(pieces.size()));
    o.SetLayer(kPieceLayer);
    o.transform().SetPosition(at);
    o.AddComponent<engine::RigidBody>();
    o.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
    o.AddComponent<SleepLog>().lines = &log;
    pieces.push_back(&o);
    return o;
  }
  engine::RigidBody& body(size_t i) const { return *pieces[i]->GetComponent<engine::RigidBody>(); }
  bool AllAsleep() const {
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (pieces[i]->activeInHierarchy() && body(i).isInSimulation() && !body(i).IsSleeping()) return false;
    }
    return true;
  }

  // The bytes of every piece's state, and the readable part for messages.
  std::string State() const {
    std::string bytes;
    const auto put = [&](const auto& value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
    for (size_t i = 0; i < pieces.size(); ++i) {
      const engine::Transform& t = pieces[i]->transform();
      const engine::RigidBody& rb = body(i);
      put(t.position());
      put(t.rotation());
      put(rb.velocity());
      put(rb.angularVelocity());
      put(rb.IsSleeping());
      put(rb.isInSimulation());
    }
    put(world.stepCount());
    return bytes;
  }

  std::vector<std::string> log;  // trigger entries and sleep notices, in order (outlives the scene)
  engine::Scene scene;
  engine::PhysicsWorld& world = scene.System<engine::PhysicsWorld>();
  std::vector<GameObject*> pieces;
};

class RestingStepTest : public ::testing::Test {
 protected:
  Twin skipping{true};
  Twin stepping{false};

  // Runs a frame of both; false (after failing) once they differ.
  bool Frame(const char* what, int frame) {
    skipping.scene.RunFrame(1.0f / 60.0f);
    stepping.scene.RunFrame(1.0f / 60.0f);
    if (skipping.world.lastStepSkipped()) {  // the colliders' own bodies count too
      const b2World& world = skipping.world.box2dWorld();
      for (const b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) {
        EXPECT_FALSE(b->IsAwake()) << what << ", frame " << frame << ": a step skipped with a body awake";
      }
    }
    EXPECT_EQ(skipping.log, stepping.log) << what << ", frame " << frame;
    EXPECT_TRUE(skipping.State() == stepping.State()) << what << ", frame " << frame << ": the bodies differ";
    return skipping.log == stepping.log && skipping.State() == stepping.State();
  }
  // Frames until both are at rest and the skipping world has skipped a few steps.
  void Settle(const char* what) {
    const uint64_t skippedBefore = skipping.world.skippedSteps();
    for (int frame = 1; frame <= 900; ++frame) {
      if (!Frame(what, frame)) return;
      if (skipping.AllAsleep() && skipping.world.skippedSteps() >= skippedBefore + 10) return;
    }
    std::string awake;
    for (size_t i = 0; i < skipping.pieces.size(); ++i) {
      if (!skipping.body(i).IsSleeping()) awake += " " + skipping.pieces[i]->name();
    }
    ADD_FAILURE() << what << ": not at rest after 15 s; awake:" << awake;
  }
  // Does `action` to both, then runs frames until they rest again; the action must wake or
  // change something the world's next step sees.
  void Both(const char* what, const std::function<void(Twin&)>& action) {
    action(skipping);
    action(stepping);
    const uint64_t skippedBefore = skipping.world.skippedSteps();
    if (!Frame(what, 0)) return;
    EXPECT_EQ(skipping.world.skippedSteps(), skippedBefore) << what << ": the step after it was skipped";
    Settle(what);
  }
};

TEST_F(RestingStepTest, ARestingWorldSkipsItsStepsAndEveryChangeStepsItAgainAsBefore) {
  Settle("falling asleep");
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(stepping.world.skippedSteps(), 0u);
  EXPECT_TRUE(skipping.world.lastStepSkipped());

  // Moved by less than a jump, a collider is driven there and stays awake a while after: the
  // piece it now touches wakes in the step that follows, the sensor's new pieces enter it.
  Both("a solid slid against a sleeping piece", [](Twin& t) { t.scene.Find("pusher")->transform().SetPosition({4.05f, 0.25f, 0}); });
  Both("a sensor slid over sleeping pieces", [](Twin& t) { t.scene.Find("sensor")->transform().SetPosition({2.2f, 0.5f, 0}); });
  Both("a piece falling onto the pile", [](Twin& t) { t.Piece({-2.0f, 4.5f, 0}); });
  Both("a piece put in place beside the pile", [](Twin& t) { t.Piece({2.5f, 0.25f, 0}); });
  Both("a teleport", [](Twin& t) { t.body(3).Teleport({1.0f, 2.0f, 0}, engine::IdentityRotation()); });
  Both("an object moved by hand", [](Twin& t) { t.pieces[5]->transform().SetPosition({0.2f, 1.5f, 0}); });
  Both("a velocity", [](Twin& t) { t.body(7).SetVelocity({0, 3, 0}); });
  Both("a spin", [](Twin& t) { t.body(8).SetAngularVelocity(5.0f); });
  Both("a wake-up", [](Twin& t) { t.body(9).WakeUp(); });
  Both("a piece destroyed under others", [](Twin& t) { t.scene.Destroy(*t.pieces[2]); t.pieces.erase(t.pieces.begin() + 2); });
  Both("a body switched off", [](Twin& t) { t.body(4).SetEnabled(false); });
  Both("a body switched on", [](Twin& t) { t.body(4).SetEnabled(true); });
  // Without its shape the piece would fall through the floor for ever: it floats meanwhile.
  Both("a collider switched off", [](Twin& t) {
    t.body(10).SetUseGravity(false);
    t.pieces[10]->GetComponent<engine::SphereCollider>()->SetEnabled(false);
  });
  Both("a collider switched on", [](Twin& t) {
    t.pieces[10]->GetComponent<engine::SphereCollider>()->SetEnabled(true);
    t.body(10).SetUseGravity(true);
  });
  Both("a shape changed", [](Twin& t) { t.pieces[11]->GetComponent<engine::SphereCollider>()->SetRadius(0.3f); });
  Both("a joint made", [](Twin& t) { t.pieces[12]->AddComponent<engine::PointJoint>().SetAnchor({0.5f, 0, 0}); });
  Both("a joint removed", [](Twin& t) { t.pieces[12]->GetComponent<engine::PointJoint>()->SetEnabled(false); });
  Both("a sensor made over the pile", [](Twin& t) {
    GameObject& s = t.Solid("sensor2", {-2, 0.5f, 0}, {3, 1, 1});
    s.GetComponent<engine::BoxCollider>()->SetTrigger(true);
    s.AddComponent<EntryLog>().lines = &t.log;
  });
  Both("a piece woken in the new sensor", [](Twin& t) { t.body(1).SetVelocity({0.5f, 0, 0}); });
  Both("a sensor moved over the pile", [](Twin& t) { t.scene.Find("sensor")->transform().SetPosition({-3, 0.5f, 0}); });
  Both("the ledge refiltered away", [](Twin& t) { t.world.SetLayerCollision(kLedgeLayer, kPieceLayer, false); });
  Both("the floor moved", [](Twin& t) { t.scene.Find("floor")->transform().SetPosition({0.1f, -0.45f, 0}); });
  Both("made kinematic and dynamic again", [](Twin& t) {
    t.body(6).SetKinematic(true);
    t.body(6).SetKinematic(false);
  });
  Both("gravity switched off and on", [](Twin& t) {
    t.body(13).SetUseGravity(false);
    t.body(13).SetUseGravity(true);
  });
  Both("a new mass", [](Twin& t) { t.body(14).SetMass(3.0f); });
  Both("the world's gravity", [](Twin& t) { t.world.SetGravity({1.0f, -9.81f, 0}); });
  Both("a sensor removed", [](Twin& t) { t.scene.Destroy(*t.scene.Find("sensor2")); });
}

// A step is skipped only while no body is awake and nothing changed: a body changed in a way that
// wakes nothing (a drag set) is stepped once, and the world goes back to skipping after it; an
// awake body is stepped until it sleeps.
TEST_F(RestingStepTest, ARestingWorldSkipsOnlyWhileNothingIsAwakeOrChanged) {
  Settle("falling asleep");
  ASSERT_FALSE(HasFailure());
  const uint64_t skipped = skipping.world.skippedSteps();
  const uint64_t steps = skipping.world.stepCount();
  skipping.body(0).SetDrag(0.5f);
  skipping.scene.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(skipping.world.lastStepSkipped());
  skipping.scene.RunFrames(3);
  EXPECT_TRUE(skipping.world.lastStepSkipped());
  EXPECT_EQ(skipping.world.skippedSteps(), skipped + 3);
  EXPECT_EQ(skipping.world.stepCount(), steps + 4) << "skipped steps are steps all the same";

  skipping.body(0).SetVelocity({0, 0.01f, 0});  // awake, but slower than anything that keeps it so
  skipping.scene.RunFrames(5);
  EXPECT_EQ(skipping.world.skippedSteps(), skipped + 3) << "an awake body is stepped";
}

}  // namespace
}  // namespace physics_test
