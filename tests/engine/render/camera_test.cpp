#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/input/screen.h"

namespace {

using engine::Camera;
using engine::Vec3;

struct CameraFixture : ::testing::Test {
  engine::Scene scene;
  Camera& camera = MakeCamera("Main", "MainCamera", Vec3(2.0f, -3.0f, -10.0f));

  Camera& MakeCamera(const char* name, const char* tag, Vec3 position) {
    engine::GameObject& object = scene.CreateGameObject(name);
    object.SetTag(tag);
    object.transform().SetPosition(position);
    Camera& c = object.AddComponent<Camera>();
    c.orthographicSize = 5.0f;
    return c;
  }
  void SetUp() override { scene.System<engine::Screen>().SetSize(540, 960); }
};

void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(CameraFixture, ScreenToWorldMapsPixelsOntoTheViewOfThePortraitScreen) {
  // 540 x 960 with size 5: the view is 5 * 540/960 = 2.8125 units to each side, 5 up and down.
  struct Case {
    Vec3 screen;
    Vec3 world;
  } cases[] = {
      {{270, 480, 10}, {2.0f, -3.0f, 0.0f}},            // centre, 10 in front of the camera
      {{0, 0, 10}, {2.0f - 2.8125f, 2.0f, 0.0f}},       // top-left corner (y grows downwards)
      {{540, 960, 10}, {2.0f + 2.8125f, -8.0f, 0.0f}},  // bottom-right corner
      {{405, 240, 0}, {2.0f + 1.40625f, -0.5f, -10.0f}},  // depth 0 lies on the camera's plane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "," << c.screen.y);
    ExpectNear(camera.ScreenToWorldPoint(c.screen), c.world);
    ExpectNear(camera.WorldToScreenPoint(c.world), c.screen);
  }
}

TEST_F(CameraFixture, ScreenPointToRayStartsOnTheNearPlaneAndLooksAlongZ) {
  camera.nearClipPlane = 0.5f;
  const engine::Ray ray = camera.ScreenPointToRay(Vec3(135, 720, 0));
  ExpectNear(ray.direction, Vec3(0, 0, 1));
  ExpectNear(ray.origin, Vec3(2.0f - 1.40625f, -3.0f - 2.5f, -9.5f));
  // The course plane z = 0 is 9.5 units along it.
  ExpectNear(ray.GetPoint(9.5f), camera.ScreenToWorldPoint(Vec3(135, 720, 10)));
}

TEST_F(CameraFixture, ConversionsFollowSizeScreenAndRotation) {
  camera.orthographicSize = 10.0f;
  ExpectNear(camera.ScreenToWorldPoint(Vec3(270, 0, 10)), Vec3(2.0f, 7.0f, 0.0f));
  scene.System<engine::Screen>().SetSize(1080, 1920);  // same aspect, twice the pixels
  ExpectNear(camera.ScreenToWorldPoint(Vec3(540, 0, 10)), Vec3(2.0f, 7.0f, 0.0f));
  // Turned half around y it looks along -z, with the screen's right towards -x.
  camera.transform().SetRotation(engine::Quat(glm::radians(Vec3(0, 180, 0))));
  ExpectNear(camera.forward(), Vec3(0, 0, -1));
  ExpectNear(camera.ScreenToWorldPoint(Vec3(1080, 960, 4)), Vec3(2.0f - 5.625f, -3.0f, -14.0f));
  ExpectNear(camera.ScreenPointToRay(Vec3(0, 0, 0)).direction, Vec3(0, 0, -1));
}

// The box holds every screen corner from the near plane to the far one, and no more.
TEST_F(CameraFixture, ViewBoundsHoldWhatTheScreenShowsFromNearToFar) {
  camera.nearClipPlane = 0.5f;
  camera.farClipPlane = 20.0f;
  const auto expectBox = [](const engine::Box3& box, Vec3 min, Vec3 max) {
    ExpectNear(box.min, min);
    ExpectNear(box.max, max);
  };
  // 540 x 960: half a width of 5 * 0.5625 around x = 2, half a height of 5 around y = -3.
  expectBox(camera.ViewBounds(), Vec3(2 - 2.8125f, -8, -9.5f), Vec3(2 + 2.8125f, 2, 10));
  // A quarter turn about the view axis swaps the screen's reach along x and y.
  camera.transform().SetRotation(engine::Quat(glm::radians(Vec3(0, 0, 90))));
  expectBox(camera.ViewBounds(), Vec3(2 - 5, -3 - 2.8125f, -9.5f), Vec3(2 + 5, -3 + 2.8125f, 10));
  // Looking back along -z, the depth range flips behind the camera.
  camera.transform().SetRotation(engine::Quat(glm::radians(Vec3(0, 180, 0))));
  expectBox(camera.ViewBounds(), Vec3(2 - 2.8125f, -8, -30), Vec3(2 + 2.8125f, 2, -10.5f));
  const engine::Box3 box = camera.ViewBounds();
  for (float x : {0.0f, 1080.0f}) {
    for (float y : {0.0f, 1920.0f}) {
      scene.System<engine::Screen>().SetSize(1080, 1920);
      for (float z : {0.5f, 20.0f}) {
        const Vec3 corner = camera.ScreenToWorldPoint(Vec3(x, y, z));
        EXPECT_TRUE(box.Grown(1e-3f).Overlaps(corner, corner)) << x << ", " << y << ", " << z;
      }
    }
  }
}

// One world unit along the camera's own right and up, wherever it is on the screen: what the
// conversions give for a step that way, for a camera turned, zoomed or on another screen.
TEST_F(CameraFixture, PixelsPerUnitAreTheConversionsStepAlongRightAndUp) {
  struct Case {
    float size;
    int width, height;
    Vec3 angles;
    engine::Vec2 perUnit;
  } cases[] = {
      {5.0f, 540, 960, {0, 0, 0}, {96.0f, 96.0f}},
      {10.0f, 1080, 1920, {0, 180, 0}, {96.0f, 96.0f}},
      {2.5f, 800, 400, {0, 0, 30}, {80.0f, 80.0f}},
      {0.0f, 540, 960, {0, 0, 0}, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << ", " << c.width << "x" << c.height);
    camera.orthographicSize = c.size;
    scene.System<engine::Screen>().SetSize(c.width, c.height);
    camera.transform().SetRotation(engine::Quat(glm::radians(c.angles)));
    const engine::Vec2 perUnit = camera.PixelsPerUnit();
    EXPECT_NEAR(perUnit.x, c.perUnit.x, 1e-3f);
    EXPECT_NEAR(perUnit.y, c.perUnit.y, 1e-3f);
    if (c.size <= 0.0f) continue;
    const Vec3 world(1.5f, -2.0f, 0.0f);
    const engine::Quat turn = camera.transform().rotation();
    const Vec3 at = camera.WorldToScreenPoint(world);
    EXPECT_NEAR(glm::length(engine::Vec2(camera.WorldToScreenPoint(world + turn * Vec3(1, 0, 0)) - at)), perUnit.x, 1e-2f);
    EXPECT_NEAR(glm::length(engine::Vec2(camera.WorldToScreenPoint(world + turn * Vec3(0, 1, 0)) - at)), perUnit.y, 1e-2f);
  }
}

TEST_F(CameraFixture, MainIsTheActiveCameraTaggedMainCamera) {
  Camera& other = MakeCamera("Other", "Untagged", Vec3(0.0f));
  EXPECT_EQ(Camera::main(), &camera);
  camera.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &other);  // with no tagged one, any active camera
  other.SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  camera.gameObject().SetActive(true);
  EXPECT_EQ(Camera::main(), &camera);
}

}  // namespace
