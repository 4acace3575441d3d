// The course's shapes: boxes turned with their objects, convex polygons (wedges and slopes),
// two-sided edge chains, and the errors for outlines Box2D cannot take.

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/edge_collider.h"
#include "engine/physics/polygon_collider.h"
#include "physics_fixture.h"

using namespace physics_test;
using engine::EdgeCollider;
using engine::PolygonCollider;
using engine::Vec2;

TEST_F(PhysicsTest, PieceRollsDownAWedgeAndOffItsLowEnd) {
  GameObject& wedge = scene.CreateGameObject("wedge");
  wedge.AddComponent<PolygonCollider>().SetPoints({{-4, 2}, {-4, 0}, {4, 0}});  // high on the left
  Box("floor", {0, -10.5f, 0}, {40, 1, 1});
  GameObject& piece = Sphere("piece", {-3, 3, 0});
  Frames(30);
  EXPECT_GT(Position(piece).y, 0.5f) << "held by the slope";
  Frames(240);
  EXPECT_GT(Position(piece).x, 4.0f);  // rolled down to the right
  EXPECT_LT(Position(piece).y, -9.0f);
}

TEST_F(PhysicsTest, RotatedBoxAndScaledPolygonTakeTheirObjectsPose) {
  GameObject& slab = Box("slab", {0, 0, 0}, {4, 0.5f, 1});
  slab.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));  // now upright
  GameObject& tri = scene.CreateGameObject("tri");
  tri.transform().SetPosition({10, 0, 0});
  tri.transform().SetLocalScale({2, 2, 1});
  tri.AddComponent<PolygonCollider>().SetPoints({{0, 0}, {1, 0}, {0, 1}});
  struct Case {
    Vec3 origin, direction;
    float distance;
  };
  const Case cases[] = {
      {{-5, 1.5f, 0}, {1, 0, 0}, 4.75f},  // the upright slab is 0.5 wide
      {{0, 5, 0}, {0, -1, 0}, 3.0f},      // and 4 tall
      {{15, 0.5f, 0}, {-1, 0, 0}, 3.5f},  // the doubled triangle's slanted side at y = 0.5: x = 11.5
  };
  for (const Case& c : cases) {
    auto hit = world.Raycast(c.origin, c.direction, 50);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  }
}

TEST_F(PhysicsTest, EdgeChainHoldsPiecesFromBothSides) {
  world.SetGravity({0, 0, 0});
  GameObject& outline = scene.CreateGameObject("outline");
  outline.AddComponent<EdgeCollider>().SetPoints({{-5, 0}, {0, 0.5f}, {5, 0}});
  GameObject& above = Sphere("above", {-1, 3, 0});
  GameObject& below = Sphere("below", {1, -3, 0});
  Body(above).SetVelocity({0, -5, 0});
  Body(below).SetVelocity({0, 5, 0});
  Frames(60);
  // The edge passes y = 0.4 at x = -1 and at x = 1; the pieces' radius is 0.25.
  EXPECT_NEAR(Position(above).y, 0.65f, 0.03f);
  EXPECT_NEAR(Position(below).y, 0.15f, 0.03f);
}

TEST_F(PhysicsTest, OutlinesBox2DCannotTakeAreRefusedWithTheirReason) {
  engine::log::LogCapture errors;
  const struct {
    std::vector<Vec2> points;
    const char* reason;
  } polygons[] = {
      {{{0, 0}, {1, 0}}, "needs 3 to 8 points, has 2"},
      {{{0, 0}, {2, 0}, {1, 0.2f}, {2, 2}, {0, 2}}, "is not convex"},
      {{{0, 0}, {1, 0}, {2, 0}}, "has three points in a line"},
      {{{0, 0}, {1, 0}, {1, 0.001f}, {0, 1}}, "has points closer together"},
  };
  int index = 0;
  for (const auto& p : polygons) {
    GameObject& o = scene.CreateGameObject("bad" + std::to_string(index++));
    o.AddComponent<PolygonCollider>().SetPoints(p.points);
  }
  GameObject& edge = scene.CreateGameObject("edge");
  auto& chain = edge.AddComponent<EdgeCollider>();
  chain.SetPoints({{0, 0}});
  chain.SetTrigger(true);
  GameObject& flat = Box("flat", {0, 0, 0}, {1, 0, 1});
  Frames(1);
  index = 0;
  for (const auto& p : polygons) {
    std::string object = "bad" + std::to_string(index);
    EXPECT_EQ(errors.Count(object + ": PolygonCollider outline " + p.reason), 1u) << object;
    EXPECT_FALSE(scene.Find(object)->GetComponent<PolygonCollider>()->isInSimulation());
    ++index;
  }
  EXPECT_EQ(errors.Count("edge: EdgeCollider needs at least 2 points, has 1"), 1u);
  EXPECT_EQ(errors.Count("flat: BoxCollider size (1, 0) is too small"), 1u);
  EXPECT_FALSE(flat.GetComponent<engine::BoxCollider>()->isInSimulation());

  // Mended, they come in; an edge asked to be a trigger stays solid, with a warning.
  engine::log::LogCapture warnings(engine::log::Level::Warning);
  chain.SetPoints({{0, 0}, {1, 0}});
  scene.Find("bad1")->GetComponent<PolygonCollider>()->SetPoints({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  Frames(1);
  EXPECT_TRUE(chain.isInSimulation());
  EXPECT_TRUE(scene.Find("bad1")->GetComponent<PolygonCollider>()->isInSimulation());
  EXPECT_EQ(warnings.Count("edge: EdgeCollider cannot be a trigger"), 1u);
}
