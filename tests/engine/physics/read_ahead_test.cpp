// Before a step the world may read itself through to warm the cache. Two scenes pour the same
// pile, one reading ahead and one not: after every frame both hold the same bodies bit for bit,
// and a small world is not read through at all. The walk that reads it reaches every body,
// fixture and contact.

#include <box2d/box2d.h>

#include <map>
#include <string>
#include <vector>

#include "engine/physics/read_ahead.h"

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

class Pour {
 public:
  Pour(int pieces, bool readsAhead) {
    world.SetReadsAhead(readsAhead);
    Solid({0, -0.5f, 0}, {30, 1, 1});
    Solid({-15, 15, 0}, {1, 32, 1});
    Solid({15, 15, 0}, {1, 32, 1});
    for (int i = 0; i < pieces; ++i) {
      GameObject& o = scene.CreateGameObject("piece");
      o.transform().SetPosition({-14.0f + 0.52f * static_cast<float>(i % 54), 0.3f + 0.52f * static_cast<float>(i / 54), 0});
      o.AddComponent<engine::RigidBody>();
      o.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
      pieces_.push_back(&o);
    }
  }
  void Solid(Vec3 at, Vec3 size) {
    GameObject& o = scene.CreateGameObject("solid");
    o.transform().SetPosition(at);
    o.AddComponent<engine::BoxCollider>().SetSize(size);
  }
  // The bytes of every piece's pose, velocity and sleep.
  std::string State() const {
    std::string bytes;
    const auto put = [&](const auto& value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
    for (const GameObject* o : pieces_) {
      const auto& rb = *o->GetComponent<engine::RigidBody>();
      put(o->transform().position());
      put(o->transform().rotation());
      put(rb.velocity());
      put(rb.angularVelocity());
      put(rb.IsSleeping());
    }
    return bytes;
  }

  engine::Scene scene;
  engine::PhysicsWorld& world = scene.System<engine::PhysicsWorld>();

 private:
  std::vector<GameObject*> pieces_;
};

TEST(ReadAheadTest, ReadingTheWorldAheadChangesNothingAndOnlyABigWorldIsRead) {
  struct Case {
    int pieces;
    bool read;  // whether the world grows big enough to be read through
  };
  for (const Case& c : {Case{40, false}, Case{3000, true}}) {
    Pour reading(c.pieces, true);
    Pour cold(c.pieces, false);
    for (int frame = 1; frame <= 60; ++frame) {
      reading.scene.RunFrame(1.0f / 60.0f);
      cold.scene.RunFrame(1.0f / 60.0f);
      ASSERT_TRUE(reading.State() == cold.State()) << c.pieces << " pieces, frame " << frame << ": the bodies differ";
    }
    EXPECT_EQ(reading.world.readAheadSteps() > 0, c.read) << c.pieces << " pieces";
    EXPECT_EQ(cold.world.readAheadSteps(), 0u) << c.pieces << " pieces";
  }
}

TEST(ReadAheadTest, TheWalkReachesEveryBodyFixtureAndContact) {
  // A pile on the floor and against the walls, and pieces still falling onto it: contacts
  // between pieces, with the course's static bodies, touching and not.
  Pour pour(600, true);
  for (int frame = 0; frame < 90; ++frame) pour.scene.RunFrame(1.0f / 60.0f);
  const b2World& world = pour.world.box2dWorld();
  std::map<const void*, int> bodies, fixtures, contacts;
  engine::physics_detail::WalkWorld(
      world, [&](const b2Body& b) { ++bodies[&b]; }, [&](const b2Fixture& f) { ++fixtures[&f]; }, [&](const b2Contact& c) { ++contacts[&c]; });
  size_t bodyCount = 0, fixtureCount = 0, contactCount = 0;
  for (const b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext(), ++bodyCount) {
    EXPECT_EQ(bodies[b], 1) << "a body";
    for (const b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext(), ++fixtureCount) EXPECT_EQ(fixtures[f], 1) << "a fixture";
  }
  for (const b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext(), ++contactCount) {
    const int visits = contacts[c];
    EXPECT_TRUE(visits == 1 || visits == 2) << visits << " visits of a contact";
  }
  EXPECT_GT(contactCount, 600u);
  // Nothing else was reached.
  EXPECT_EQ(bodies.size(), bodyCount);
  EXPECT_EQ(fixtures.size(), fixtureCount);
  EXPECT_EQ(contacts.size(), contactCount);
}

}  // namespace
}  // namespace physics_test
