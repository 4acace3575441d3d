// Bodies, colliders, joints and the physics section as a scene file gives them.

#include "engine/assets/assets.h"
#include "engine/physics/point_joint.h"
#include "physics_fixture.h"
#include "tests/support/temp_dir.h"

using namespace physics_test;

namespace {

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
  EXPECT_FALSE(world.GetLayerCollision(10, 10));

  Frames(60);
  EXPECT_LT(Position(piece).y, -1.0f) << "fell through the floor of an ignored layer";
  EXPECT_NEAR(Body(piece).velocity().y, -5.0f, 0.01f);
  EXPECT_TRUE(scene.Find("Rope")->GetComponent<engine::PointJoint>()->isConnected());
  auto hit = world.Raycast({5.5f, 5, -10}, {0, 0, 1}, 100, 1u << 10);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject->name(), "joint1");
  EXPECT_EQ(hit->collider->attachedRigidBody(), scene.Find("Rope")->GetComponent<engine::RigidBody>());
  auto gate = world.Raycast({0, -10, 0}, {0, 1, 0}, 100);
  ASSERT_TRUE(gate.has_value());
  EXPECT_TRUE(gate->collider->isTrigger());
}

TEST_F(SceneFileTest, BadPhysicsSectionIsAnAssetErrorNamingTheFileAndKey) {
  testing_support::WriteFile(dir / "bad.json", R"({ "objects": [], "physics": { "ignore": [[8]] } })");
  try {
    assets.LoadScene(scene, "bad");
    ADD_FAILURE() << "accepted";
  } catch (const engine::AssetError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("bad.json"), std::string::npos) << message;
    EXPECT_NE(message.find("physics.ignore[0]: expected a pair of layers"), std::string::npos) << message;
  }
}
