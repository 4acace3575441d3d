// Bodies, colliders, joints and the physics section as a scene file gives them.

#include <box2d/box2d.h>

#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/physics/point_joint.h"
#include "physics_fixture.h"
#include "tests/support/temp_dir.h"

using namespace physics_test;

namespace {

// The numbers are chosen for the tests below: the floor's top is at y = 0 (centre -0.5 plus half
// its height of 1), the trigger spans y = -5.5 to -4.5, and the child of "Rope" sits 0.5 to the
// side of its parent, at (5.5, 5) in the world. "Piece" and "Floor" are on layers 8 and 9, the one
// pair listed under "ignore".
constexpr const char* kScene = R"({
  "objects": [
    { "name": "Floor", "layer": 9, "transform": { "position": [0, -0.5, 0] },
      "components": [ { "type": "BoxCollider", "size": [10, 1, 1], "friction": 0.2 } ] },
    { "name": "Piece", "layer": 8, "transform": { "position": [0, 2, 0] },
      "components": [ { "type": "RigidBody", "mass": 2, "maxSpeed": 5, "drag": 0.1 },
                      { "type": "SphereCollider", "radius": 0.25 } ] },
    { "name": "Gate", "transform": { "position": [0, -5, 0] },
      "components": [ { "type": "BoxCollider", "size": [4, 1, 1], "isTrigger": true } ] },
    { "name": "Rope", "transform": { "position": [5, 5, 0] },
      "components": [ { "type": "RigidBody", "isKinematic": true }, { "type": "PointJoint", "anchor": [0, 0, 0] } ],
      "children": [ { "name": "joint1", "layer": 10, "transform": { "position": [0.5, 0, 0] },
                      "components": [ { "type": "SphereCollider", "radius": 0.2 } ] } ] }
  ],
  "physics": { "ignore": [[8, 9]], "ignoreAll": [10] }
})";

class SceneFileTest : public PhysicsTest {
 protected:
  // Declared before `assets`, which is built from its path: members are initialised in the order
  // they are declared and destroyed in reverse.
  testing_support::TempDir dir{"tumbix-physics"};
  engine::Assets assets{dir.path()};
};

}  // namespace

TEST_F(SceneFileTest, ComponentsAndSettingsComeFromTheFile) {
  testing_support::WriteFile(dir / "scene.json", kScene);
  assets.LoadScene(scene, "scene");
  GameObject& piece = *scene.Find("Piece");
  EXPECT_EQ(Body(piece).mass(), 2.0f);
  EXPECT_EQ(Body(piece).maxSpeed(), 5.0f);
  EXPECT_FALSE(world.GetLayerCollision(8, 9));
  // A layer under "ignoreAll" ignores itself too, not just the others.
  EXPECT_FALSE(world.GetLayerCollision(10, 10));

  Frames(60);
  // Held up by the floor, the piece would rest with its centre at y = 0.25, its radius above the
  // floor's top.
  EXPECT_LT(Position(piece).y, -1.0f) << "fell through the floor of an ignored layer";
  // The file's maxSpeed of 5 holds the fall at that speed, so the velocity is the cap and not what
  // gravity alone would give.
  EXPECT_NEAR(Body(piece).velocity().y, -5.0f, 0.01f);
  EXPECT_TRUE(scene.Find("Rope")->GetComponent<engine::PointJoint>()->isConnected());
  // x is the rope's 5 plus the child's local 0.5, and the mask lets through layer 10 alone.
  auto hit = world.Raycast({5.5f, 5, -10}, {0, 0, 1}, 100, 1u << 10);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject->name(), "joint1");
  // The child has a collider but no body of its own, so its collider belongs to the body of its
  // parent.
  EXPECT_EQ(hit->collider->attachedRigidBody(), scene.Find("Rope")->GetComponent<engine::RigidBody>());
  // Cast upwards from y = -10, the ray meets the gate before the piece or the floor, and with no
  // trigger argument it still reports triggers.
  auto gate = world.Raycast({0, -10, 0}, {0, 1, 0}, 100);
  ASSERT_TRUE(gate.has_value());
  EXPECT_TRUE(gate->collider->isTrigger());
}

TEST_F(SceneFileTest, BadPhysicsSectionIsAnAssetErrorNamingTheFileAndKey) {
  // The inner list holds one layer where a pair is needed, and it is entry 0, hence the index in
  // the expected message.
  testing_support::WriteFile(dir / "bad.json", R"({ "objects": [], "physics": { "ignore": [[8]] } })");
  try {
    assets.LoadScene(scene, "bad");
    // Reached only if the load returns without throwing; any exception other than AssetError
    // escapes the handler and fails the test as well.
    ADD_FAILURE() << "accepted";
  } catch (const engine::AssetError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("bad.json"), std::string::npos) << message;
    EXPECT_NE(message.find("physics.ignore[0]: expected a pair of layers"), std::string::npos) << message;
  }
}

// Clones of one prefab share their bodies' and colliders' settings; an instance that overrides
// one, or a piece changed from code, has its own, and Box2D is given each piece's.
TEST_F(SceneFileTest, ClonesShareSettingsUntilOneHasItsOwn) {
  testing_support::WriteFile(dir / "prefabs/piece.json", R"({ "name": "Piece", "components": [
    { "type": "RigidBody", "mass": 2, "drag": 0.1, "angularDrag": 0.3, "maxSpeed": 5 },
    { "type": "SphereCollider", "radius": 0.25, "center": [0, 0.1, 0], "friction": 0.3, "bounciness": 0.4 } ] })");
  // "B" overrides only mass and friction; its drag, centre and the rest must still come from the
  // prefab.
  testing_support::WriteFile(dir / "scene.json", R"({ "objects": [
    { "prefab": "prefabs/piece", "name": "A", "transform": { "position": [-3, 0, 0] } },
    { "prefab": "prefabs/piece", "name": "B", "transform": { "position": [0, 0, 0] },
      "components": [ { "type": "RigidBody", "mass": 3 }, { "type": "SphereCollider", "friction": 0.9 } ] } ] })");
  assets.LoadScene(scene, "scene");
  GameObject& c = engine::Instantiate(scene, assets.LoadPrefab("prefabs/piece"), {3, 0, 0}, engine::IdentityRotation());
  GameObject& a = *scene.Find("A");
  GameObject& b = *scene.Find("B");
  const auto collider = [](GameObject& o) -> engine::SphereCollider& { return *o.GetComponent<engine::SphereCollider>(); };

  // Changed only after all three exist, so a write into settings still shared would show up in the
  // untouched `c`.
  a.GetComponent<engine::RigidBody>()->SetDrag(0.5f);
  collider(a).SetFriction(0.7f);
  // Replaces the whole vector, so the prefab's y of 0.1 goes too and `a` is expected at (0.2, 0).
  collider(a).SetCenter({0.2f, 0, 0});
  Frames(1);

  struct Expected {
    GameObject* piece;
    float mass, drag, friction, centreX, centreY;
  };
  // In order: changed from code, overridden in the scene file, and left as the prefab has it.
  for (const Expected& e : {Expected{&a, 2, 0.5f, 0.7f, 0.2f, 0}, Expected{&b, 3, 0.1f, 0.9f, 0, 0.1f}, Expected{&c, 2, 0.1f, 0.3f, 0, 0.1f}}) {
    SCOPED_TRACE(e.piece->name());
    const engine::RigidBody& body = Body(*e.piece);
    EXPECT_EQ(body.mass(), e.mass);
    EXPECT_EQ(body.drag(), e.drag);
    EXPECT_EQ(body.angularDrag(), 0.3f);
    EXPECT_EQ(body.maxSpeed(), 5.0f);
    EXPECT_EQ(collider(*e.piece).friction(), e.friction);
    EXPECT_EQ(collider(*e.piece).bounciness(), 0.4f);
    EXPECT_EQ(collider(*e.piece).center(), Vec3(e.centreX, e.centreY, 0));
    // What Box2D was given.
    b2Body* b2 = nullptr;
    // A body's user data holds the address of its RigidBody component, which tells the three
    // pieces apart from the Box2D side.
    for (b2Body* it = world.box2dWorld().GetBodyList(); it != nullptr; it = it->GetNext()) {
      if (it->GetUserData().pointer == reinterpret_cast<uintptr_t>(&body)) b2 = it;
    }
    ASSERT_NE(b2, nullptr);
    EXPECT_FLOAT_EQ(b2->GetMass(), e.mass);
    EXPECT_FLOAT_EQ(b2->GetLinearDamping(), e.drag);
    ASSERT_NE(b2->GetFixtureList(), nullptr);
    EXPECT_FLOAT_EQ(b2->GetFixtureList()->GetFriction(), e.friction);
    EXPECT_FLOAT_EQ(b2->GetFixtureList()->GetRestitution(), 0.4f);
    // The cast relies on the piece's only collider being a sphere. `m_p` is relative to the body,
    // so the pieces' positions at x = -3, 0 and 3 do not enter into it.
    const auto& circle = static_cast<const b2CircleShape&>(*b2->GetFixtureList()->GetShape());
    EXPECT_NEAR(circle.m_p.x, e.centreX, 1e-6f);
    EXPECT_NEAR(circle.m_p.y, e.centreY, 1e-6f);
  }
}
