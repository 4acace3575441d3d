// The layer collision matrix, its JSON form, and the limit of 16 layers in use.

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/physics_settings.h"
#include "physics_fixture.h"

using namespace physics_test;

namespace {

// A piece on layer 8 dropped onto a floor on layer 9: where it ends tells if they collided.
class LayerDropTest : public PhysicsTest {
 protected:
  // Puts both objects into the world itself, so the matrix has to be set before the call. The
  // floor's top is at y = 0: a piece that is stopped ends above it, one that is let through is
  // well below it after 90 frames.
  bool Collided() {
    Box("floor", {0, -0.5f, 0}, {10, 1, 1}).SetLayer(9);
    GameObject& piece = Sphere("piece", {0, 1, 0});
    piece.SetLayer(8);
    Frames(90);
    return Position(piece).y > 0.0f;
  }
};

}  // namespace

TEST_F(LayerDropTest, LayersCollideUnlessTheMatrixSaysOtherwise) {
  EXPECT_TRUE(world.GetLayerCollision(8, 9));
  EXPECT_TRUE(Collided());
}

TEST_F(LayerDropTest, IgnoredPairPassesThrough) {
  // Set as (9, 8) and read back as (8, 9): a pair has no order.
  world.SetLayerCollision(9, 8, false);
  EXPECT_FALSE(world.GetLayerCollision(8, 9));
  EXPECT_TRUE(world.GetLayerCollision(8, 8));
  EXPECT_FALSE(Collided());
}

TEST_F(LayerDropTest, MatrixChangedWhileShapesAreInTheWorldTakesEffectAtOnce) {
  Box("floor", {0, -0.5f, 0}, {10, 1, 1}).SetLayer(9);
  GameObject& piece = Sphere("piece", {0, 1, 0});
  piece.SetLayer(8);
  Frames(60);
  // The piece must be resting on the floor first, or its later fall would prove nothing about the
  // change.
  ASSERT_GT(Position(piece).y, 0.0f);
  world.SetLayerCollision(8, 9, false);
  // Box2D does not move a sleeping body, so a piece that had come to rest could stay in place even
  // with nothing under it.
  Body(piece).WakeUp();
  Frames(60);
  // The floor reaches from y = 0 down to -1, so the piece has gone through its whole thickness.
  EXPECT_LT(Position(piece).y, -1.0f);
}

TEST_F(LayerDropTest, SettingsFromTheSceneFile) {
  world.SetLayerCollision(1, 2, false);  // replaced: the section is the whole matrix
  engine::ApplyPhysicsSettings(world, nlohmann::json::parse(R"({"gravity": [0, -5, 0], "maxStepsPerFrame": 3,
                                                                "ignore": [[9, 8]], "ignoreAll": [10]})"));
  EXPECT_EQ(world.gravity(), Vec3(0, -5, 0));
  EXPECT_EQ(world.maxStepsPerFrame(), 3);
  EXPECT_TRUE(world.GetLayerCollision(1, 2));
  // Layer 10 itself is among the 32, so ignoreAll also parts a layer from its own members.
  for (int layer = 0; layer < 32; ++layer) EXPECT_FALSE(world.GetLayerCollision(10, layer)) << layer;
  EXPECT_FALSE(Collided());

  // An empty section is still a whole one: gravity and the matrix go back to their defaults
  // instead of keeping the last values.
  engine::ApplyPhysicsSettings(world, nlohmann::json::object());
  EXPECT_EQ(world.gravity(), Vec3(0, -9.81f, 0));
  EXPECT_TRUE(world.GetLayerCollision(10, 10));
}

TEST_F(PhysicsTest, MalformedSettingsNameTheKeyAndChangeNothing) {
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"([1, 2])", "physics: expected an object"},
      {R"({"gravity": [0, 1]})", "physics.gravity: expected [x, y, z]"},
      {R"({"gravity": [0, "down", 0]})", "physics.gravity: expected [x, y, z]"},
      {R"({"maxStepsPerFrame": 0})", "physics.maxStepsPerFrame: expected a whole number"},
      {R"({"ignore": [[1, 2], [3]]})", "physics.ignore[1]: expected a pair of layers"},
      {R"({"ignore": [[1, 32]]})", "physics.ignore[0]: expected a layer 0..31, got 32"},
      {R"({"ignore": [[1, 2.5]]})", "physics.ignore[0]: expected a layer 0..31, got 2.5"},
      {R"({"ignoreAll": 10})", "physics.ignoreAll: expected a list"},
      {R"({"ignoreAll": [-1]})", "physics.ignoreAll[0]: expected a layer 0..31"},
      {R"({"gravity": [0, 0, 0], "speed": 3})", "physics.speed: unknown setting"},
  };
  // Some cases hold a valid part ahead of the bad one, such as the pair [1, 2] before [3], or zero
  // gravity before the unknown key. The checks after the catch show that not even that part was
  // applied.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      engine::ApplyPhysicsSettings(world, nlohmann::json::parse(c.json));
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(world.gravity(), Vec3(0, -9.81f, 0));
    EXPECT_TRUE(world.GetLayerCollision(1, 2));
  }
  // A bad layer passed in code throws out_of_range, while bad settings throw invalid_argument.
  EXPECT_THROW(world.SetLayerCollision(0, 40, false), std::out_of_range);
}

TEST_F(PhysicsTest, SeventeenthLayerInUseIsReportedAndCollidesWithNothing) {
  engine::log::LogCapture errors;
  Box("floor", {0, -0.5f, 0}, {100, 1, 1});
  std::vector<GameObject*> pieces;
  for (int layer = 1; layer <= 16; ++layer) {  // with the floor's layer 0, layer 16 is the 17th
    // The pieces stand 2 apart from x = -38 to -8, all over the floor, which spans -50 to 50.
    GameObject& piece = Sphere("piece" + std::to_string(layer), {layer * 2.0f - 40, 1, 0});
    piece.SetLayer(layer);
    pieces.push_back(&piece);
  }
  Frames(90);
  // Told once, not on each of the 90 frames.
  EXPECT_EQ(errors.Count("more than 16 layers in use; colliders on layer 16 collide with nothing"), 1u);
  EXPECT_EQ(errors.lines().size(), 1u);
  for (int layer = 1; layer <= 15; ++layer) EXPECT_GT(Position(*pieces[layer - 1]).y, 0.0f) << layer;
  // Index 15 is the piece on layer 16, which falls through the floor.
  EXPECT_LT(Position(*pieces[15]).y, -1.0f);
}

// A layer's mask follows every change of the matrix and every layer given a category since it
// was last asked for.
TEST(LayerMatrixMask, FollowsTheMatrixAndNewCategories) {
  engine::LayerMatrix m;
  // Works the mask out afresh from the matrix. HasCategory is asked first because Category gives a
  // layer its category, which would alter what is being tested.
  const auto expected = [&m](int layer) {
    uint16_t mask = 0;
    for (int other = 0; other < engine::LayerMatrix::kLayerCount; ++other) {
      if (m.HasCategory(other) && m.Get(layer, other)) mask |= m.Category(other);
    }
    return mask;
  };
  // The changes add up in this order: Set(0, 5, false), for example, comes once both layers have
  // categories, so each must lose the other's bit.
  const std::vector<std::function<void()>> changes = {
      [&] { m.Category(0); },      [&] { m.Category(5); },   [&] { m.Set(0, 5, false); }, [&] { m.Category(9); },
      [&] { m.Set(9, 9, false); }, [&] { m.Set(0, 5, true); }, [&] { m.Set(5, 9, false); }, [&] { m.CollideAll(); },
  };
  int nonEmpty = 0;
  for (const auto& change : changes) {
    // The results are dropped on purpose: asking now means a mask kept from before the change
    // would show up as stale below.
    for (int layer : {0, 5, 9, 31}) m.Mask(layer);  // asked for before the change
    change();
    for (int layer : {0, 5, 9, 31}) {
      EXPECT_EQ(m.Mask(layer), expected(layer)) << layer;
      nonEmpty += m.Mask(layer) != 0;
    }
  }
  // Masks that were all zero would match without testing anything.
  EXPECT_GT(nonEmpty, 0);
}
