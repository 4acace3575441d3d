// Trigger entries: once per entry, again after leaving, in a stable order, and safe against
// whatever the callbacks do to the scene.

#include "physics_fixture.h"

using namespace physics_test;
using Lines = std::vector<std::string>;

namespace {

// Pieces that float where they are put, so a test decides when they enter and leave.
class FloatingTest : public PhysicsTest {
 protected:
  void SetUp() override { world.SetGravity({0, 0, 0}); }
};

}  // namespace

TEST_F(FloatingTest, EachEntryIsReportedOnceAndAReentryAgain) {
  Box("gate", {0, 0, 0}, {2, 2, 1}, true);
  GameObject& piece = Sphere("piece", {0, 0, 0});
  Frames(1);
  EXPECT_EQ(entries, (Lines{"gate <- piece"}));
  Frames(30);  // staying inside is not a new entry
  EXPECT_EQ(entries.size(), 1u);

  Body(piece).Teleport({5, 0, 0}, engine::IdentityRotation());
  Frames(3);
  Body(piece).Teleport({0, 0.5f, 0}, engine::IdentityRotation());
  Frames(3);
  EXPECT_EQ(entries, (Lines{"gate <- piece", "gate <- piece"}));

  // Passing through at speed is one entry too.
  Body(piece).Teleport({-4, 0, 0}, engine::IdentityRotation());
  Body(piece).SetVelocity({6, 0, 0});
  Frames(90);
  EXPECT_GT(Position(piece).x, 2.0f);
  EXPECT_EQ(entries.size(), 3u);
}

TEST_F(FloatingTest, EntriesOfOneStepComeByTriggerCreationThenByCollider) {
  // Created in this order on purpose: "late" is the newer trigger, "second" the newer piece.
  Box("early", {0, 0, 0}, {3, 3, 1}, true);
  Box("late", {0, 0, 0}, {3, 3, 1}, true);
  Sphere("first", {0.5f, 0, 0});
  Sphere("second", {-0.5f, 0, 0});
  Frames(1);
  EXPECT_EQ(entries, (Lines{"early <- first", "early <- second", "late <- first", "late <- second"}));
}

TEST_F(FloatingTest, ObjectSwitchedOffInsideReportsNothingUntilItComesBack) {
  GameObject& gate = Box("gate", {0, 0, 0}, {3, 3, 1}, true);
  GameObject& a = Sphere("a", {0.5f, 0, 0});
  GameObject& b = Sphere("b", {-0.5f, 0, 0});
  // The entry of b is gathered in the same step as a's, but a's callback switches b off first.
  gate.GetComponent<EntryLog>()->onEnter = [&](Collider& other) {
    if (&other.gameObject() == &a) b.SetActive(false);
  };
  Frames(1);
  EXPECT_EQ(entries, (Lines{"gate <- a"}));

  a.SetActive(false);  // switched off while inside: no leaving or entering is heard
  Frames(20);
  EXPECT_EQ(entries, (Lines{"gate <- a"}));

  b.SetActive(true);  // back inside: a new stay, so a new entry
  Frames(1);
  EXPECT_EQ(entries, (Lines{"gate <- a", "gate <- b"}));
}

TEST_F(FloatingTest, TriggerSwitchedOffDropsItsEntries) {
  GameObject& first = Box("first", {0, 0, 0}, {3, 3, 1}, true);
  GameObject& second = Box("second", {0, 0, 0}, {3, 3, 1}, true);
  first.GetComponent<EntryLog>()->onEnter = [&](Collider&) { second.GetComponent<engine::BoxCollider>()->SetEnabled(false); };
  Sphere("piece", {0, 0, 0});
  Frames(5);
  EXPECT_EQ(entries, (Lines{"first <- piece"}));

  first.GetComponent<EntryLog>()->onEnter = nullptr;
  second.GetComponent<engine::BoxCollider>()->SetEnabled(true);  // occupants count as new entries
  Frames(1);
  EXPECT_EQ(entries, (Lines{"first <- piece", "second <- piece"}));
}

TEST_F(FloatingTest, DestroyingTheEnteringObjectInItsCallbackIsSafe) {
  GameObject& gate = Box("gate", {0, 0, 0}, {3, 3, 1}, true);
  // A second listener on the same object must not hear of a collider destroyed by the first.
  Lines heardLater;
  gate.GetComponent<EntryLog>()->onEnter = [&](Collider& other) { scene.Destroy(other.gameObject()); };
  gate.AddComponent<EntryLog>().lines = &heardLater;
  engine::Ref<GameObject> a = &Sphere("a", {0.5f, 0, 0});
  engine::Ref<GameObject> b = &Sphere("b", {-0.5f, 0, 0});
  Frames(1);
  EXPECT_EQ(entries, (Lines{"gate <- a", "gate <- b"}));
  EXPECT_TRUE(heardLater.empty());
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  Frames(5);
  EXPECT_EQ(world.bodyCount(), 1);  // only the gate is left

  // The trigger destroying its own object: the entries after it are not delivered.
  gate.GetComponent<EntryLog>()->onEnter = [&](Collider&) { scene.Destroy(gate); };
  Sphere("c", {0.5f, 0, 0});
  Sphere("d", {-0.5f, 0, 0});
  entries.clear();
  Frames(2);
  EXPECT_EQ(entries, (Lines{"gate <- c"}));
  EXPECT_EQ(world.bodyCount(), 2);
}

TEST_F(FloatingTest, PieceReleasedAndReusedInACallbackLosesTheEntriesOfItsOldStay) {
  // Like the pool: a callback takes the piece out of play and hands it out again elsewhere,
  // and a ray cast in the same callback builds its new stay at once.
  GameObject& sink = Box("sink", {0, 0, 0}, {3, 3, 1}, true);
  Box("shelf", {0, 0, 0}, {3, 3, 1}, true);
  GameObject& exit = Box("exit", {10, 0, 0}, {3, 3, 1}, true);
  GameObject& piece = Sphere("piece", {0, 0, 0});
  sink.GetComponent<EntryLog>()->onEnter = [&](Collider& other) {
    other.gameObject().SetActive(false);
    other.gameObject().transform().SetPosition({10, 0, 0});
    other.gameObject().SetActive(true);
    EXPECT_TRUE(world.Raycast({10, 0, -5}, {0, 0, 1}, 10, engine::kAllLayers, engine::TriggerQuery::Ignore).has_value());
  };
  Frames(1);
  EXPECT_EQ(entries, (Lines{"sink <- piece"}));  // not "shelf <- piece": that stay is over
  sink.GetComponent<EntryLog>()->onEnter = nullptr;
  Frames(1);
  EXPECT_EQ(entries, (Lines{"sink <- piece", "exit <- piece"}));
  EXPECT_EQ(Position(piece).x, 10.0f);
  (void)exit;
}

TEST_F(PhysicsTest, FallingPiecesEnterAStaticTriggerOnceEach) {
  Box("line", {0, -2, 0}, {10, 0.5f, 1}, true);
  Box("floor", {0, -10, 0}, {20, 1, 1});
  for (int i = 0; i < 8; ++i) Sphere("p" + std::to_string(i), {-3.5f + i, 2.0f + 0.3f * i, 0});
  Frames(180);
  ASSERT_EQ(entries.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(entries[i], "line <- p" + std::to_string(i));  // one step each, far apart
  for (const GameObject* p : scene.FindGameObjectsWithTag("Untagged")) {
    if (p->name()[0] == 'p') {
      EXPECT_LT(p->transform().position().y, -8.0f);
    }
  }
}
