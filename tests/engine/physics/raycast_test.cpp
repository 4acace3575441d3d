// Ray casts: the camera's ray along z picks by x/y and z distance, a ray in the plane is cast
// through the shapes; layer masks, triggers and the maximum distance all count.

#include <optional>

#include "physics_fixture.h"

using namespace physics_test;

namespace {

constexpr uint32_t kJointMask = 1u << 10;

class CameraRayTest : public PhysicsTest {
 protected:
  void SetUp() override {
    world.SetGravity({0, 0, 0});
    OnLayer(Sphere("joint", {0, 0, 0}, 0.3f, false), 10);
    OnLayer(Box("panel", {0, 0, -5}, {4, 4, 0.1f}), 0);  // nearer the camera, on another layer
    OnLayer(Sphere("far joint", {3, 0, 200}, 0.3f, false), 10);
    OnLayer(Sphere("joint behind", {6, 0, -20}, 0.3f, false), 10);
    OnLayer(Sphere("back joint", {9, 0, 40}, 0.3f, false), 10);
    OnLayer(Sphere("front joint", {9, 0, 2}, 0.3f, false), 10);
    OnLayer(Sphere("moving joint", {12, 0, 0}, 0.3f), 10);  // a body, not a static collider
  }
  static GameObject& OnLayer(GameObject& o, int layer) {
    o.SetLayer(layer);
    return o;
  }
  // The camera sits at z = -10 and looks along +z, 100 units deep.
  std::optional<engine::RaycastHit> FromCamera(float x, float y, uint32_t mask = kJointMask) {
    return world.Raycast({x, y, -10}, {0, 0, 1}, 100, mask);
  }
};

}  // namespace

TEST_F(CameraRayTest, FindsTheNearestColliderOfTheMaskWithinReach) {
  struct Case {
    float x, y;
    uint32_t mask;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  const Case cases[] = {
      {0.1f, 0.1f, kJointMask, "joint", 10},   // the layer-0 panel in front is not on the mask
      {0.1f, 0.1f, engine::kAllLayers, "panel", 5},
      {0.4f, 0.0f, kJointMask, nullptr, 0},    // beside the joint
      {3.0f, 0.0f, kJointMask, nullptr, 0},    // 210 units away: beyond the reach
      {6.0f, 0.0f, kJointMask, nullptr, 0},    // behind the camera
      {9.0f, 0.1f, kJointMask, "front joint", 12},
      {12.0f, 0.0f, kJointMask, "moving joint", 10},
      {12.0f, 0.0f, 1u << 3, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ray at (" << c.x << ", " << c.y << ") mask " << c.mask);
    auto hit = FromCamera(c.x, c.y, c.mask);
    if (c.expected == nullptr) {
      EXPECT_FALSE(hit.has_value()) << "hit " << hit->gameObject->name();
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject->name(), c.expected);
    EXPECT_EQ(&hit->collider->gameObject(), hit->gameObject);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit->point.x, c.x, 1e-5f);
    EXPECT_NEAR(hit->point.z, -10 + c.distance, 1e-4f);
  }
}

TEST_F(CameraRayTest, SeesWhatCameIntoPlayThisFrameAndWhatTheStepMoved) {
  Frames(1);
  GameObject& added = OnLayer(Sphere("added", {30, 0, 0}, 0.5f, false), 10);
  EXPECT_EQ(FromCamera(30, 0)->gameObject, &added);
  added.SetActive(false);
  EXPECT_FALSE(FromCamera(30, 0).has_value());

  // A piece put somewhere by hand is there at once; a static collider moved by game code is
  // carried along (and pushes what it meets) in the next step.
  GameObject& piece = *scene.Find("moving joint");
  piece.transform().SetPosition({40, 0, 0});
  EXPECT_EQ(FromCamera(40, 0)->gameObject, &piece);
  GameObject& joint = *scene.Find("joint");
  joint.transform().SetPosition({20, 5, 0});
  Frames(1);
  EXPECT_FALSE(FromCamera(0, 0).has_value());
  EXPECT_EQ(FromCamera(20, 5)->gameObject, &joint);
}

TEST_F(PhysicsTest, RayInThePlaneHitsTheFirstShapeOnItsWay) {
  Box("near wall", {3, 0, 0}, {1, 4, 1});
  Box("far wall", {8, 0, 0}, {1, 4, 1}).SetLayer(4);
  Box("sensor", {1, 0, 0}, {0.5f, 4, 1}, true);

  struct Case {
    Vec3 direction;
    uint32_t mask;
    engine::TriggerQuery triggers;
    float maxDistance;
    const char* expected;
    float distance;
  };
  using engine::TriggerQuery;
  const Case cases[] = {
      {{1, 0, 0}, engine::kAllLayers, TriggerQuery::Hit, 50, "sensor", 0.75f},
      {{1, 0, 0}, engine::kAllLayers, TriggerQuery::Ignore, 50, "near wall", 2.5f},
      {{1, 0, 0}, 1u << 4, TriggerQuery::Hit, 50, "far wall", 7.5f},
      {{1, 0, 0}, engine::kAllLayers, TriggerQuery::Ignore, 2, nullptr, 0},
      {{-1, 0, 0}, engine::kAllLayers, TriggerQuery::Hit, 50, nullptr, 0},
      {{2, 0, 0}, engine::kAllLayers, TriggerQuery::Ignore, 50, "near wall", 2.5f},  // any length
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "expected " << (c.expected ? c.expected : "nothing"));
    auto hit = world.Raycast({0, 0, 0}, c.direction, c.maxDistance, c.mask, c.triggers);
    if (c.expected == nullptr) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject->name(), c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit->point.x, c.distance, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
  }
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 50).has_value());  // no direction, no ray
}
