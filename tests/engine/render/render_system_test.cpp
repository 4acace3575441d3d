#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_backend.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/world_matrix.h"
#include "tests/support/each_change.h"

namespace {

using engine::Vec3;

struct RenderFixture : ::testing::Test {
  engine::Scene scene;
  engine::RenderSystem& renderer = scene.System<engine::RenderSystem>();
  engine::NullBackend backend;
  std::shared_ptr<engine::Material> red = engine::Material::Create("Lit/Color", {1, 0, 0, 1});
  std::shared_ptr<engine::Material> blue = engine::Material::Create("Unlit/Color", {0, 0, 1, 1});
  engine::Camera* camera = nullptr;

  void SetUp() override {
    renderer.SetBackend(&backend);
    engine::GameObject& cam = scene.CreateGameObject("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition(Vec3(0, 0, -10));
    camera = &cam.AddComponent<engine::Camera>();
    camera->orthographicSize = 200.0f;  // wide enough for all the tests place, unless they narrow it
  }
  engine::MeshRenderer& Piece(Vec3 position, std::shared_ptr<engine::Material> material) {
    engine::GameObject& o = scene.CreateGameObject("Ball");
    o.transform().SetPosition(position);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.SetMesh(engine::meshes::Sphere());
    r.SetMaterial(std::move(material));
    return r;
  }
  const engine::InstanceBatch* BatchOf(const std::shared_ptr<const engine::Mesh>& mesh, bool blended = false) {
    for (const auto& b : renderer.drawList().batches) {
      if (b.mesh == mesh.get() && b.blended == blended) return &b;
    }
    return nullptr;
  }
};

TEST_F(RenderFixture, PiecesSharingMeshAndMaterialAreOneInstancedBatch) {
  std::vector<engine::MeshRenderer*> pieces;
  for (int i = 0; i < 100; ++i) pieces.push_back(&Piece(Vec3(i, 0, 0), i % 4 == 0 ? blue : red));
  scene.RunFrame(1.0f / 60.0f);
  ASSERT_EQ(renderer.drawList().batches.size(), 2u);
  EXPECT_EQ(backend.lastInstanceCount(), 100u);
  EXPECT_EQ(backend.framesRendered(), 1u);
  const auto& batches = renderer.drawList().batches;
  const auto& redBatch = batches[0].lighting == engine::ShaderLighting::Lit ? batches[0] : batches[1];
  EXPECT_EQ(redBatch.count, 75u);
  EXPECT_EQ(redBatch.instances[0].color, red->color);
  EXPECT_EQ(Vec3(redBatch.instances[0].model()[3]), Vec3(1, 0, 0));  // the world position of piece 1

  // Hidden, inactive and disabled renderers draw nothing; a new material moves a piece over.
  pieces[1]->visible = false;
  pieces[2]->gameObject().SetActive(false);
  pieces[3]->SetEnabled(false);
  pieces[5]->SetMaterial(blue);
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(backend.lastInstanceCount(), 97u);
  const auto& after = renderer.drawList().batches;
  uint32_t blueCount = after[0].lighting == engine::ShaderLighting::Unlit ? after[0].count : after[1].count;
  EXPECT_EQ(blueCount, 26u);
  scene.Destroy(pieces[0]->gameObject());
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(backend.lastInstanceCount(), 96u);
}

// More renderers than one round of joining takes (a block of a pool's pieces handed out at
// once), among members that move in the same build: each is drawn once, where it is.
TEST_F(RenderFixture, ABlockJoiningInOneBuildIsDrawnWholeBesideMovingMembers) {
  std::vector<engine::MeshRenderer*> pieces;
  for (int i = 0; i < 40; ++i) pieces.push_back(&Piece(Vec3(i, -5, 0), i % 2 == 0 ? red : blue));
  scene.RunFrame(1.0f / 60.0f);
  for (int i = 0; i < 1300; ++i) pieces.push_back(&Piece(Vec3(i % 50, i / 50, 0), i % 3 == 0 ? blue : red));
  for (int i = 0; i < 40; ++i) pieces[i]->transform().SetPosition(Vec3(i, -6, 0));
  scene.RunFrame(1.0f / 60.0f);
  std::vector<std::tuple<float, float, bool>> drawn, expected;
  for (const engine::MeshRenderer* r : pieces) expected.emplace_back(r->transform().position().x, r->transform().position().y, r->material() == red);
  for (const auto& b : renderer.drawList().batches) {
    for (uint32_t i = 0; i < b.count; ++i) {
      const Vec3 p(b.instances[i].model()[3]);
      drawn.emplace_back(p.x, p.y, b.lighting == engine::ShaderLighting::Lit);
    }
  }
  std::sort(drawn.begin(), drawn.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(drawn, expected);
}

TEST_F(RenderFixture, AnInstanceCarriesItsWholeMatrixTurnedStretchedAndUnderAParent) {
  // An instance keeps three rows of its matrix; the fourth put back must give the matrix the
  // transforms make, to the bit, when it joins and after every move (its own or its parent's).
  engine::GameObject& holder = scene.CreateGameObject("Holder");
  holder.transform().SetPosition(Vec3(3.25f, -1.5f, 0.75f));
  holder.transform().SetRotation(glm::angleAxis(0.7f, glm::normalize(Vec3(1, 2, 3))));
  holder.transform().SetLocalScale(Vec3(2.0f, 0.5f, 1.25f));
  engine::MeshRenderer& piece = Piece(Vec3(0.3f, 0.1f, -0.2f), red);
  piece.transform().SetParent(&holder.transform());
  piece.transform().SetLocalRotation(glm::angleAxis(-2.1f, glm::normalize(Vec3(-0.4f, 1, 0.2f))));
  piece.transform().SetLocalScale(Vec3(0.3f, 1.7f, 0.9f));
  const auto drawnMatrix = [&] {
    const engine::InstanceBatch* b = BatchOf(piece.mesh());
    return b != nullptr && b->count == 1 ? b->instances[0].model() : engine::Mat4(0.0f);
  };
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(drawnMatrix(), engine::WorldMatrix(piece.transform()));
  piece.transform().SetLocalPosition(Vec3(-7.5f, 2.25f, 1.0f));
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(drawnMatrix(), engine::WorldMatrix(piece.transform()));
  holder.transform().SetRotation(glm::angleAxis(-1.3f, glm::normalize(Vec3(0.5f, -1, 0.25f))));
  scene.RunFrame(1.0f / 60.0f);
  const engine::Mat4 world = engine::WorldMatrix(piece.transform());
  EXPECT_EQ(drawnMatrix(), world);
  EXPECT_NE(world[0][1], 0.0f);  // really turned
  EXPECT_EQ(engine::InstanceData(world, red->color).rows[1], engine::Vec4(world[0][1], world[1][1], world[2][1], world[3][1]));
}

// Instances are kept from frame to frame and only rebuilt for what changed: whatever the pieces
// do, every frame's batches must hold exactly the visible pieces, each once, at its place, in its
// material's colour of that frame.
// With `narrow`, the camera shows a few pieces at a time and moves on every frame: those wholly
// out of its view (and its margin of 0.25) are left out, those reaching into it are drawn.
void PlayKeptInstances(RenderFixture& f, bool narrow) {
  engine::Scene& scene = f.scene;
  engine::RenderSystem& renderer = f.renderer;
  const auto& red = f.red;
  const auto& blue = f.blue;
  if (narrow) f.camera->orthographicSize = 5.0f;  // 540 x 960: x within 2.8125 of the camera, y within 5
  const auto seen = [&](const engine::MeshRenderer& r) {
    if (!narrow) return true;
    const Vec3 p = r.transform().position() - f.camera->transform().position();
    const float reach = 0.25f + r.mesh()->boundingRadius();
    return std::abs(p.x) <= 2.8125f + reach && std::abs(p.y) <= 5.0f + reach;
  };
  std::vector<engine::MeshRenderer*> pieces;
  for (int i = 0; i < 40; ++i) pieces.push_back(&f.Piece(Vec3(i, 0, 0), i % 3 == 0 ? blue : red));
  engine::GameObject& holder = scene.CreateGameObject("Holder");  // a parent that moves its children
  for (int i = 0; i < 5; ++i) pieces[i]->transform().SetParent(&holder.transform());
  using Drawn = std::tuple<float, float, float, float, float, float, float, const engine::Mesh*>;
  const auto drawn = [&] {
    std::vector<Drawn> all;
    for (const engine::InstanceBatch& b : renderer.drawList().batches) {
      for (uint32_t i = 0; i < b.count; ++i) {
        const engine::InstanceData& d = b.instances[i];
        all.emplace_back(d.model()[3].x, d.model()[3].y, d.model()[3].z, d.color.r, d.color.g, d.color.b, d.color.a, b.mesh);
      }
    }
    std::sort(all.begin(), all.end());
    return all;
  };
  const auto expected = [&] {
    std::vector<Drawn> all;
    for (engine::MeshRenderer* r : pieces) {
      if (r == nullptr || !r->isActiveAndEnabled() || !r->visible || r->material() == nullptr || !seen(*r)) continue;
      const Vec3 p = r->transform().position();
      const engine::Color c = r->material()->color;
      all.emplace_back(p.x, p.y, p.z, c.r, c.g, c.b, c.a, r->mesh().get());
    }
    std::sort(all.begin(), all.end());
    return all;
  };
  const auto cube = engine::meshes::Box();
  for (int frame = 0; frame < 13; ++frame) {
    switch (frame) {
      case 1: pieces[7]->transform().SetPosition(Vec3(7, 3, 0)); break;          // moved
      case 2: holder.transform().SetPosition(Vec3(0, -2, 0)); break;             // moved by its parent
      case 3: for (int i : {10, 11, 39}) pieces[i]->gameObject().SetActive(false); break;  // holes, one at an end
      case 4: pieces[10]->gameObject().SetActive(true); pieces[12]->visible = false; break;
      case 5: red->color = {0, 1, 0, 1}; break;                                  // every red piece turns green
      case 6: pieces[13]->SetMaterial(blue); pieces[14]->SetMesh(cube); break;       // to other batches
      case 7: pieces[12]->visible = true; pieces[15]->SetEnabled(false); pieces[16]->SetEnabled(false); break;
      case 8: scene.Destroy(pieces[17]->gameObject()); pieces[17] = nullptr; break;
      case 9: blue->color.a = 0.5f; pieces[18]->transform().SetPosition(Vec3(0, 9, 0)); break;  // blended now
      case 10: pieces[15]->SetEnabled(true); pieces[0]->SetMaterial(nullptr); break;
      case 11:  // every piece moves, wherever its instance has moved to
        for (engine::MeshRenderer* r : pieces) {
          if (r != nullptr) r->transform().SetLocalPosition(r->transform().localPosition() + Vec3(0, 0.5f, 0));
        }
        break;
      default: break;
    }
    // Whole units apart, so no piece lies on the edge: 3 units off is seen, 4 is not.
    if (narrow) f.camera->transform().SetPosition(Vec3(static_cast<float>(3 * frame), frame % 2 == 0 ? 0.0f : 4.0f, -10.0f));
    scene.RunFrame(1.0f / 60.0f);
    ASSERT_EQ(drawn(), expected()) << "frame " << frame;
    if (narrow) {
      ASSERT_LT(drawn().size(), 12u) << "frame " << frame;  // most are out of view
    }
  }
}

TEST_F(RenderFixture, KeptInstancesFollowMovesRemovalsAndMaterialChanges) { PlayKeptInstances(*this, false); }

TEST_F(RenderFixture, OnlyInstancesReachingIntoTheViewAreDrawnAsPiecesAndCameraMove) { PlayKeptInstances(*this, true); }

// Pieces out of view hold no instance: one that comes back gets its matrix afresh, whatever
// happened to it and to the others meanwhile (moved while resting, holes filled, a long while
// out of view, which drops no bucket that still has pieces).
TEST_F(RenderFixture, PiecesComingBackIntoViewAreDrawnWhereTheyAreNow) {
  camera->orthographicSize = 5.0f;  // x within 2.8125 of the camera
  std::vector<engine::MeshRenderer*> pieces;
  for (int i = 0; i < 12; ++i) pieces.push_back(&Piece(Vec3(i, 0, 0), i % 2 == 0 ? red : blue));
  // Far away, each in a batch of its own: enough batches for the idle ones to be dropped.
  for (int i = 0; i < 70; ++i) pieces.push_back(&Piece(Vec3(200 + i, 0, 0), engine::Material::Create("Lit/Color", {0.01f * i, 1, 0, 1})));
  using Drawn = std::array<float, 16>;
  const auto asDrawn = [](const engine::InstanceData& d) {
    Drawn out;
    std::memcpy(out.data(), &d, sizeof(d));
    return out;
  };
  const auto drawn = [&] {
    std::vector<Drawn> all;
    for (const engine::InstanceBatch& b : renderer.drawList().batches) {
      for (uint32_t i = 0; i < b.count; ++i) all.push_back(asDrawn(b.instances[i]));
    }
    std::sort(all.begin(), all.end());
    return all;
  };
  const auto expected = [&](float cameraX) {
    std::vector<Drawn> all;
    for (engine::MeshRenderer* r : pieces) {
      if (r == nullptr || !r->isActiveAndEnabled() || std::abs(r->transform().position().x - cameraX) > 3.5f) continue;
      all.push_back(asDrawn(engine::InstanceData(engine::WorldMatrix(r->transform()), r->material()->color)));
    }
    std::sort(all.begin(), all.end());
    return all;
  };
  const auto look = [&](float x, int frames) {
    camera->transform().SetPosition(Vec3(x, 0, -10));
    scene.RunFrames(frames, 1.0f / 60.0f);
  };
  look(0, 1);
  ASSERT_EQ(drawn().size(), 4u);  // 0 to 3
  for (engine::MeshRenderer* r : pieces) renderer.SetBodyAsleep(*r, true);
  look(100, 200);
  EXPECT_TRUE(drawn().empty());
  // Out of view: a resting piece woken, turned and moved, and asleep again; a seen piece and an
  // unseen one go, leaving holes.
  renderer.SetBodyAsleep(*pieces[1], false);
  pieces[1]->transform().SetPositionAndRotation(Vec3(2, 1.5f, 0), glm::angleAxis(0.7f, Vec3(0, 0, 1)));
  renderer.SetBodyAsleep(*pieces[1], true);
  for (int i : {2, 9}) {
    scene.Destroy(pieces[i]->gameObject());
    pieces[i] = nullptr;
  }
  for (const float x : {0.0f, 8.0f, 100.0f, 4.0f}) {
    look(x, 2);
    ASSERT_EQ(drawn(), expected(x)) << "camera at " << x;
  }
  // In view again, a piece wakes and moves while others are out of view, and one of those goes.
  renderer.SetBodyAsleep(*pieces[5], false);
  pieces[5]->transform().SetPosition(Vec3(4, -2, 0));
  scene.Destroy(pieces[11]->gameObject());
  pieces[11] = nullptr;
  look(4, 1);
  EXPECT_EQ(drawn(), expected(4));
  look(10, 1);
  EXPECT_EQ(drawn(), expected(10));
  look(230, 1);
  EXPECT_EQ(drawn(), expected(230));
}

TEST_F(RenderFixture, IdleBatchesAreDroppedAndThePiecesLeftKeepTheirPlaces) {
  // Many materials used once, then put away: their buckets go after a while, and the pieces of
  // the buckets that stay must still find theirs.
  std::vector<engine::MeshRenderer*> pieces;
  for (int i = 0; i < 80; ++i) {
    pieces.push_back(&Piece(Vec3(i, 0, 0), engine::Material::Create("Lit/Color", {0.01f * i, 0, 0, 1})));
  }
  scene.RunFrame(1.0f / 60.0f);
  ASSERT_EQ(renderer.drawList().batches.size(), 80u);
  for (int i = 0; i < 80; ++i) {
    if (i % 10 != 9) pieces[i]->gameObject().SetActive(false);
  }
  scene.RunFrames(200, 1.0f / 60.0f);
  for (int i = 9; i < 80; i += 10) pieces[i]->transform().SetPosition(Vec3(i, 5, 0));
  scene.RunFrame(1.0f / 60.0f);
  const auto& batches = renderer.drawList().batches;
  ASSERT_EQ(batches.size(), 8u);
  for (const engine::InstanceBatch& b : batches) {
    ASSERT_EQ(b.count, 1u);
    const int i = static_cast<int>(std::lround(b.instances[0].color.r * 100.0f));
    EXPECT_EQ(i % 10, 9);
    EXPECT_EQ(Vec3(b.instances[0].model()[3]), Vec3(i, 5, 0));
  }
}

TEST_F(RenderFixture, TransparentMaterialsDrawAfterOpaqueOnes) {
  auto glass = engine::Material::Create("Unlit/Color", {1, 1, 1, 0.5f});
  Piece(Vec3(0), glass);
  Piece(Vec3(1), red);
  scene.RunFrame(1.0f / 60.0f);
  const auto& batches = renderer.drawList().batches;
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_FALSE(batches[0].blended);
  EXPECT_TRUE(batches[1].blended);
  glass->color.a = 1.0f;  // an opaque colour makes it an opaque batch
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(renderer.drawList().batches[1].blended);
}

TEST_F(RenderFixture, LinesBecomeQuadsOfTheirWidthAcrossTheView) {
  engine::GameObject& rope = scene.CreateGameObject("Rope");
  auto& line = rope.AddComponent<engine::LineRenderer>();
  line.material = blue;
  line.width = 0.5f;
  line.SetPositionCount(3);
  line.SetPosition(0, Vec3(0, 0, 0));
  line.SetPosition(1, Vec3(2, 0, 0));
  line.SetPosition(2, Vec3(4, 0, 0));
  line.SetPosition(7, Vec3(9, 9, 9));  // out of range: ignored
  scene.RunFrame(1.0f / 60.0f);
  const auto& geometry = renderer.drawList().geometry;
  ASSERT_EQ(geometry.size(), 6u);  // a left and a right vertex per point
  for (const auto& v : geometry) {
    EXPECT_NEAR(std::abs(v.position.y), 0.25f, 1e-5f);
    EXPECT_EQ(v.color, engine::PackColor(blue->color));
  }
  line.visible = false;
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(renderer.drawList().geometry.empty());
}

// A line keeps the strip it drew while nothing it comes from changes. After every change the
// list holds what a line drawn for the first time draws, and not what it held before; a second
// line joins the first as it always did.
TEST_F(RenderFixture, KeptLinesFollowEveryChangeOfWhatTheyComeFrom) {
  engine::GameObject& holder = scene.CreateGameObject("Holder");
  engine::GameObject& rope = scene.CreateGameObject("Rope", &holder.transform());
  auto& line = rope.AddComponent<engine::LineRenderer>();
  line.material = blue;
  line.points = {Vec3(0, 0, 0), Vec3(2, 1, 0), Vec3(4, 0, 0)};
  auto& second = scene.CreateGameObject("Second").AddComponent<engine::LineRenderer>();
  second.points = {Vec3(0, -3, 0), Vec3(1, -3, 0)};
  const auto geometry = [&] {
    scene.RunFrame(1.0f / 60.0f);
    const auto& g = renderer.drawList().geometry;
    return std::vector<engine::ColorVertex>(g.begin(), g.end());
  };
  // The same with the two lines replaced by fresh copies of them for a frame.
  const auto fresh = [&] {
    std::vector<engine::LineRenderer*> copies;
    for (engine::LineRenderer* original : {&line, &second}) {
      auto& copy = original->gameObject().AddComponent<engine::LineRenderer>();
      copy.points = original->points;
      copy.material = original->material;
      copy.width = original->width;
      copy.useWorldSpace = original->useWorldSpace;
      copy.loop = original->loop;
      copy.visible = original->visible;
      original->SetEnabled(false);
      copies.push_back(&copy);
    }
    const std::vector<engine::ColorVertex> drawn = geometry();
    for (engine::LineRenderer* copy : copies) copy->SetEnabled(false);
    line.SetEnabled(true);
    second.SetEnabled(true);
    return drawn;
  };
  ASSERT_EQ(geometry().size(), 6u + 2u + 4u);
  const std::vector<engine::ColorVertex> last = test_support::ExpectEachChangeShows({
      {"a point moved", [&] { line.SetPosition(1, Vec3(2, 2, 0)); }},
      {"a point added", [&] { line.points.push_back(Vec3(5, 1, 0)); }},
      {"width", [&] { line.width = 0.3f; }},
      {"colour", [&] { blue->color = {0, 1, 1, 1}; }},
      {"material", [&] { line.material = red; }},
      {"loop", [&] { line.loop = true; }},
      {"in its own space", [&] { line.useWorldSpace = false; holder.transform().SetPosition(Vec3(1, 0, 0)); }},
      {"its parent moved", [&] { holder.transform().SetPosition(Vec3(1, 2, 0)); }},
      {"its parent turned", [&] { holder.transform().SetRotation(glm::angleAxis(glm::radians(30.0f), Vec3(0, 0, 1))); }},
      {"the view turned", [&] { camera->transform().SetRotation(glm::angleAxis(glm::radians(20.0f), Vec3(1, 0, 0))); }},
      {"hidden", [&] { line.visible = false; }},
  }, geometry, fresh);
  EXPECT_EQ(last.size(), 4u);  // the second line alone
}

TEST_F(RenderFixture, ABucketGivesItsRoomBackOnceItsMaterialHasGoneAndNoSooner) {
  // Two pools' looks, room taken ahead for each, a piece of each drawn, then both pieces gone:
  // the pool whose looks live on keeps its room for its next pieces; the other's goes.
  auto kept = engine::Material::Create("Lit/Color", {0, 1, 0, 1});
  auto gone = engine::Material::Create("Lit/Color", {1, 1, 0, 1});
  const size_t before = renderer.viewRoomBytes();
  renderer.ReserveInstances(*engine::meshes::Sphere(), kept, 200);
  const size_t oneRoom = renderer.viewRoomBytes() - before;
  ASSERT_GE(oneRoom, 200 * sizeof(engine::InstanceData));
  renderer.ReserveInstances(*engine::meshes::Sphere(), gone, 200);
  engine::MeshRenderer& a = Piece(Vec3(0, 0, 0), kept);
  engine::MeshRenderer& b = Piece(Vec3(2, 0, 0), gone);
  scene.RunFrame(1.0f / 60.0f);
  ASSERT_EQ(renderer.drawList().instanceCount(), 2u);
  scene.Destroy(a.gameObject());
  scene.Destroy(b.gameObject());
  scene.RunFrames(2, 1.0f / 60.0f);
  EXPECT_EQ(renderer.viewRoomBytes(), before + 2 * oneRoom);  // both looks still alive
  gone.reset();
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(renderer.viewRoomBytes(), before + oneRoom);
  // New looks that may take the gone ones' address start a bucket of their own, room and all.
  auto next = engine::Material::Create("Lit/Color", {0, 0, 1, 1});
  renderer.ReserveInstances(*engine::meshes::Sphere(), next, 200);
  Piece(Vec3(0, 0, 0), next);
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(renderer.viewRoomBytes(), before + 2 * oneRoom);
  EXPECT_EQ(renderer.drawList().instanceCount(), 1u);
}

// How many triangles of the strip (lines' or ribbons' vertices) that have an area cover (x, y),
// seen along z.
template <class Strip>
int StripCoverage(const Strip& strip, float x, float y) {
  const auto cross = [](const auto& a, const auto& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
  };
  int covered = 0;
  for (size_t i = 0; i + 2 < strip.size(); ++i) {
    const auto &a = strip[i].position, &b = strip[i + 1].position, &c = strip[i + 2].position;
    const float area = cross(a, b, c.x, c.y);
    if (std::abs(area) < 1e-9f) continue;
    const float s = area > 0 ? 1.0f : -1.0f;
    if (s * cross(a, b, x, y) > 0 && s * cross(b, c, x, y) > 0 && s * cross(c, a, x, y) > 0) ++covered;
  }
  return covered;
}

TEST_F(RenderFixture, RibbonsShareOneStripThatCoversEachOnceAndNothingBetween) {
  // Two lines in one strip, two trails in another: inside a ribbon every spot is drawn exactly
  // once (no hole, no overlap), and the triangles joining them draw nothing.
  const auto addLine = [&](std::vector<Vec3> points) {
    auto& line = scene.CreateGameObject("Rope").AddComponent<engine::LineRenderer>();
    line.width = 0.5f;
    line.points = std::move(points);
  };
  addLine({{0, 0, 0}, {2, 0, 0}});
  addLine({{0, 3, 0}, {2, 3, 0}, {4, 3, 0}});
  const auto addTrail = [&]() -> engine::GameObject& {
    engine::GameObject& ball = scene.CreateGameObject("Ball");
    auto& trail = ball.AddComponent<engine::TrailRenderer>();
    trail.SetTime(100.0f);  // no fading over the test: the ribbon is its full width
    trail.SetWidth(0.5f);
    return ball;
  };
  engine::GameObject& first = addTrail();
  engine::GameObject& second = addTrail();
  for (int i = 0; i <= 4; ++i) {
    first.transform().SetPosition(Vec3(0.5f * i, 6, 0));
    second.transform().SetPosition(Vec3(0.5f * i, 9, 0));
    scene.RunFrame(1.0f / 60.0f);
  }
  const engine::DrawList& list = renderer.drawList();
  ASSERT_EQ(list.geometry.size(), 4u + 2 + 6);
  ASSERT_EQ(list.ribbons.size(), 10u + 2 + 10);
  ASSERT_EQ(list.ribbonRuns.size(), 1u);  // one plane: one run over them all
  EXPECT_EQ(list.ribbonRuns[0].count, list.ribbons.size());
  const auto coverage = [&](float x, float y) { return StripCoverage(list.geometry, x, y) + StripCoverage(list.ribbons, x, y); };
  for (float y : {0.0f, 3.0f, 6.0f, 9.0f}) {
    const float length = y == 3.0f ? 4.0f : 2.0f;
    for (float x = 0.07f; x < length; x += 0.2f) {
      for (float dy : {-0.2f, -0.1f, 0.1f, 0.2f}) EXPECT_EQ(coverage(x, y + dy), 1) << x << ", " << y + dy;
    }
  }
  for (float x = 0.07f; x < 4.0f; x += 0.2f) {
    for (float y : {-0.4f, 1.5f, 2.6f, 3.4f, 4.5f, 5.6f, 6.4f, 7.5f, 8.6f, 9.4f}) EXPECT_EQ(coverage(x, y), 0) << x << ", " << y;
  }
  EXPECT_EQ(coverage(3.0f, 6.0f), 0);  // past the trail's object
}

// What one kind of renderer draws does not depend on the other kind being drawn beside it: the
// scene played with meshes and trails on the same pieces (the two lists walked in turns, the
// trails kept level with their pieces' meshes) draws the instances of the scene with meshes alone
// and the ribbons of the scene with trails alone, byte for byte. More course meshes than a turn
// walks stand ahead of the pieces, pieces leave from the middle and come back, and a few objects
// have a trail without a mesh.
TEST(RenderWalkTest, InstancesAndRibbonsAreThoseOfEachKindDrawnAlone) {
  struct Drawn {
    std::vector<engine::InstanceData> instances;
    std::vector<engine::RibbonVertex> ribbons;
    size_t runs = 0;
  };
  const auto play = [](bool meshes, bool trails) {
    engine::Scene scene;
    engine::RenderSystem& renderer = scene.System<engine::RenderSystem>();
    engine::GameObject& cam = scene.CreateGameObject("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition(Vec3(0, 0, -10));
    cam.AddComponent<engine::Camera>().orthographicSize = 60.0f;
    const auto material = engine::Material::Create("Lit/Color", {1, 0, 0, 1});
    const auto addMesh = [&](engine::GameObject& o) {
      auto& r = o.AddComponent<engine::MeshRenderer>();
      r.SetMesh(engine::meshes::Sphere());
      r.SetMaterial(material);
    };
    for (int i = 0; i < 100; ++i) {
      engine::GameObject& course = scene.CreateGameObject("Slope");
      course.transform().SetPosition(Vec3(-40.0f + 0.8f * static_cast<float>(i), -50, 0));
      if (meshes) addMesh(course);
    }
    std::vector<engine::GameObject*> pieces;
    for (int i = 0; i < 230; ++i) {
      engine::GameObject& piece = scene.CreateGameObject("Ball");
      // Some far out of view, so that both walks also pass over pieces they leave out.
      piece.transform().SetPosition(Vec3(-45.0f + 0.4f * static_cast<float>(i), i % 7 == 0 ? 500.0f : 40.0f, 0));
      const bool trailOnly = i % 29 == 5;
      if (meshes && !trailOnly) addMesh(piece);
      if (trails) piece.AddComponent<engine::TrailRenderer>().SetWidth(0.3f);
      pieces.push_back(&piece);
    }
    for (int frame = 0; frame < 40; ++frame) {
      for (size_t i = 0; i < pieces.size(); ++i) {
        engine::Transform& t = pieces[i]->transform();
        t.SetPosition(t.position() + Vec3(0.01f * static_cast<float>(i % 5), -0.2f - 0.01f * static_cast<float>(i % 3), 0));
      }
      if (frame == 10) {
        for (size_t i = 20; i < 120; i += 3) pieces[i]->SetActive(false);
      }
      if (frame == 25) {
        for (size_t i = 20; i < 120; i += 6) pieces[i]->SetActive(true);
      }
      scene.RunFrame(1.0f / 60.0f);
    }
    const engine::DrawList& list = renderer.drawList();
    Drawn drawn;
    for (const engine::InstanceBatch& b : list.batches) drawn.instances.insert(drawn.instances.end(), b.instances, b.instances + b.count);
    drawn.ribbons.assign(list.ribbons.begin(), list.ribbons.end());
    drawn.runs = list.ribbonRuns.size();
    return drawn;
  };
  const Drawn both = play(true, true), meshesAlone = play(true, false), trailsAlone = play(false, true);
  ASSERT_GT(meshesAlone.instances.size(), 200u);
  ASSERT_GT(trailsAlone.ribbons.size(), 1000u);
  ASSERT_EQ(both.instances.size(), meshesAlone.instances.size());
  EXPECT_EQ(std::memcmp(both.instances.data(), meshesAlone.instances.data(), both.instances.size() * sizeof(engine::InstanceData)), 0);
  ASSERT_EQ(both.ribbons.size(), trailsAlone.ribbons.size());
  EXPECT_EQ(std::memcmp(both.ribbons.data(), trailsAlone.ribbons.data(), both.ribbons.size() * sizeof(engine::RibbonVertex)), 0);
  EXPECT_EQ(both.runs, trailsAlone.runs);
}

TEST_F(RenderFixture, RibbonsOutsideTheViewAreLeftOutYetSampledAsBefore) {
  // Two trails that move alike, one in the view and one far off; then a third, off the view's top
  // edge but for its width.
  camera->orthographicSize = 5.0f;  // 540 x 960: x within 2.8125 of 0, y within 5
  camera->farClipPlane = 20.0f;
  const auto makeTrail = [&](const char* name) -> engine::GameObject& {
    engine::GameObject& ball = scene.CreateGameObject(name);
    auto& trail = ball.AddComponent<engine::TrailRenderer>();
    trail.SetTime(100.0f);
    trail.SetWidth(0.5f);
    return ball;
  };
  engine::GameObject& seen = makeTrail("Seen");
  engine::GameObject& away = makeTrail("Away");
  const Vec3 offset(40, 0, 0);
  for (int i = 0; i <= 4; ++i) {
    seen.transform().SetPosition(Vec3(0.5f * i, 1, 0));
    away.transform().SetPosition(Vec3(0.5f * i, 1, 0) + offset);
    scene.RunFrame(1.0f / 60.0f);
  }
  const std::vector<engine::RibbonVertex> seenRibbon(renderer.drawList().ribbons.begin(), renderer.drawList().ribbons.end());
  ASSERT_EQ(seenRibbon.size(), 10u);  // only the trail in view: five points, two vertices each
  // The camera moves onto the far one: its ribbon is the first one's, moved along.
  camera->transform().SetPosition(Vec3(0, 0, -10) + offset);
  renderer.BuildDrawList();
  const auto& awayRibbon = renderer.drawList().ribbons;
  ASSERT_EQ(awayRibbon.size(), seenRibbon.size());
  for (size_t v = 0; v < seenRibbon.size(); ++v) {
    EXPECT_NEAR(glm::distance(awayRibbon[v].position, seenRibbon[v].position + engine::Vec2(offset)), 0.0f, 1e-4f) << v;
    EXPECT_EQ(awayRibbon[v].color.a, seenRibbon[v].color.a) << v;
  }
  // Wholly out along depth, or just past the top edge (5 and the margin) but reaching in by its
  // half width.
  camera->transform().SetPosition(Vec3(0, 0, -10));
  const std::tuple<Vec3, size_t> cases[] = {{Vec3(0, 0, 30), 0u}, {Vec3(0, 5.4f, 0), 4u}, {Vec3(0, 5.8f, 0), 0u}};
  for (const auto& [at, vertices] : cases) {
    seen.SetActive(false);
    away.SetActive(false);
    engine::GameObject& edge = makeTrail("Edge");
    edge.transform().SetPosition(at);
    scene.RunFrame(1.0f / 60.0f);
    edge.transform().SetPosition(at + Vec3(1, 0, 0));
    scene.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(renderer.drawList().ribbons.size(), vertices) << at.y << ", " << at.z;
    scene.Destroy(edge);
  }
}

TEST_F(RenderFixture, ATrailOutOfViewIsDrawnAgainOnceAnyOfItReachesIn) {
  // A trail walked out of view frame after frame, its head and the view moving: each frame its
  // ribbon is drawn exactly when the box around all its points, grown by its half width, meets
  // the view (540 x 960 at size 5: x within 2.8125, y within 5, and the margin of 0.25). Its
  // points stay within the trail's reach of each other (16 units): none is dropped.
  camera->orthographicSize = 5.0f;
  camera->farClipPlane = 20.0f;
  struct Step {
    float x, y;
    float cameraY;
  };
  const std::vector<std::vector<Step>> paths = {
      {{0, 8, 0}, {1, 8, 0}, {2, 9, 0}, {3, 8, 0}, {3, 3, 0}, {3, 9, 0}},  // above all along, then in
      {{-6, 7, 0}, {6, 7, 0}, {6, -7, 0}},                                   // above, then the head below: it spans the view
      {{-6, 0, 0}, {-6, 3, 0}, {-5, -9, 0}, {6, -9, 0}},                      // left, then round to the right
      {{0, 8, 0}, {1, 8, 0}, {2, 14, 4}, {2, 15, 8}},                         // the view rises onto its older points
      {{0, -8, 0}, {0, -9, 0}, {0, -10, -2}, {0, -11, -12}},                  // below, the view sinks past it
  };
  const float reachX = 2.8125f + 0.25f + 0.25f, reachY = 5.0f + 0.25f + 0.25f;
  for (size_t p = 0; p < paths.size(); ++p) {
    engine::GameObject& ball = scene.CreateGameObject("Ball");
    auto& trail = ball.AddComponent<engine::TrailRenderer>();
    trail.SetTime(100.0f);
    trail.SetWidth(0.5f);
    engine::Vec2 lo(1e9f), hi(-1e9f);
    for (size_t i = 0; i < paths[p].size(); ++i) {
      const Step& step = paths[p][i];
      camera->transform().SetPosition(Vec3(0, step.cameraY, -10));
      ball.transform().SetPosition(Vec3(step.x, step.y, 0));
      scene.RunFrame(1.0f / 60.0f);
      lo = glm::min(lo, engine::Vec2(step.x, step.y));
      hi = glm::max(hi, engine::Vec2(step.x, step.y));
      const bool seen = lo.x <= reachX && hi.x >= -reachX && lo.y <= step.cameraY + reachY && hi.y >= step.cameraY - reachY;
      EXPECT_EQ(renderer.drawList().ribbons.size(), i >= 1 && seen ? 2 * (i + 1) : 0u) << "path " << p << ", step " << i;
    }
    scene.Destroy(ball);
    scene.RunFrame(1.0f / 60.0f);
  }
}

TEST(PackedColorTest, ChannelsRoundToTheNearestByteAndClamp) {
  const std::tuple<float, int> cases[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 128}, {0.2f, 51}, {1.0f / 255.0f, 1},
                                          {0.0019f, 0}, {-0.5f, 0}, {3.0f, 255}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(engine::PackChannel(value), expected) << value;
  EXPECT_EQ(engine::PackColor({0.0f, 0.25f, 0.75f, 1.0f}), (engine::PackedColor{0, 64, 191, 255}));
}

TEST_F(RenderFixture, TrailFollowsItsObjectFadesAndHidesWhenNotEmitting) {
  engine::GameObject& ball = scene.CreateGameObject("Ball");
  auto& trail = ball.AddComponent<engine::TrailRenderer>();
  trail.SetTime(0.5f);
  for (int i = 0; i < 10; ++i) {
    ball.transform().SetPosition(Vec3(0, -0.1f * i, 0));
    scene.RunFrame(1.0f / 60.0f);
  }
  EXPECT_EQ(trail.pointCount(), 10u);
  EXPECT_NEAR(trail.point(0).y, 0.0f, 1e-6f);
  const auto& geometry = renderer.drawList().ribbons;
  ASSERT_FALSE(geometry.empty());
  EXPECT_LT(geometry.front().color.a, geometry.back().color.a);  // oldest end fades
  scene.RunFrames(40, 1.0f / 60.0f);                               // standing still: points age out
  EXPECT_EQ(trail.pointCount(), 1u);
  trail.emitting = false;
  ball.transform().SetPosition(Vec3(5, 5, 0));
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(trail.pointCount(), 0u);
  EXPECT_TRUE(renderer.drawList().ribbons.empty());
  trail.emitting = true;  // shown again: starts where the object is, no streak from the old place
  scene.RunFrame(1.0f / 60.0f);
  ASSERT_EQ(trail.pointCount(), 1u);
  EXPECT_EQ(trail.point(0), Vec3(5, 5, 0));
}

TEST_F(RenderFixture, ATrailThatNeverStopsKeepsJustItsLastTimeSpan) {
  engine::GameObject& ball = scene.CreateGameObject("Ball");
  auto& trail = ball.AddComponent<engine::TrailRenderer>();
  trail.SetTime(0.5f);
  trail.SetMinVertexDistance(0.01f);
  const int frames = 150 * 60;  // two and a half minutes, one point a frame
  for (int i = 0; i < frames; ++i) {
    ball.transform().SetPosition(Vec3(0.02f * static_cast<float>(i % 1000), 0, 0));
    scene.RunFrame(1.0f / 60.0f);
  }
  // Half a second of points: 30 frames' worth, the oldest 29 frames back.
  ASSERT_GE(trail.pointCount(), 30u);
  ASSERT_LE(trail.pointCount(), 31u);
  const int newest = (frames - 1) % 1000;
  EXPECT_NEAR(trail.point(trail.pointCount() - 1).x, 0.02f * newest, 1e-4f);
  EXPECT_NEAR(trail.point(0).x, 0.02f * static_cast<float>(newest - static_cast<int>(trail.pointCount()) + 1), 1e-4f);
  // The ribbon fades from nothing at its oldest end to full at the object.
  const auto& geometry = renderer.drawList().ribbons;
  ASSERT_EQ(geometry.size(), 2 * trail.pointCount());
  EXPECT_LT(geometry.front().color.a, 13);  // under 0.05
  EXPECT_EQ(geometry.back().color.a, 255);
}

TEST_F(RenderFixture, AStillTrailDrawsNothingAndStartsFromItsLastPlace) {
  engine::GameObject& ball = scene.CreateGameObject("Ball");
  auto& trail = ball.AddComponent<engine::TrailRenderer>();
  trail.SetTime(5.0f);  // its one point stays while it stands
  ball.transform().SetPosition(Vec3(1, 2, 0));
  scene.RunFrames(60, 1.0f / 60.0f);
  EXPECT_EQ(trail.pointCount(), 1u);
  EXPECT_TRUE(renderer.drawList().ribbons.empty());
  ball.transform().SetPosition(Vec3(1, 1, 0));  // moves off: a ribbon from where it stood
  scene.RunFrame(1.0f / 60.0f);
  ASSERT_EQ(trail.pointCount(), 2u);
  EXPECT_EQ(trail.point(0), Vec3(1, 2, 0));
  EXPECT_EQ(renderer.drawList().ribbons.size(), 4u);
}

TEST_F(RenderFixture, ATrailLiesInItsObjectsPlane) {
  engine::GameObject& ball = scene.CreateGameObject("Ball");
  auto& trail = ball.AddComponent<engine::TrailRenderer>();
  for (int i = 0; i < 3; ++i) {
    ball.transform().SetPosition(Vec3(0, -0.5f * i, 2));
    scene.RunFrame(1.0f / 60.0f);
  }
  ASSERT_EQ(trail.pointCount(), 3u);
  ball.transform().SetPosition(Vec3(0, -1, 5));  // along z only: no new point
  scene.RunFrame(1.0f / 60.0f);
  ASSERT_EQ(trail.pointCount(), 3u);
  EXPECT_EQ(trail.point(0), Vec3(0, 0, 5));
  const engine::DrawList& list = renderer.drawList();
  ASSERT_EQ(list.ribbons.size(), 6u);  // two vertices a point, the newest where the object is
  ASSERT_EQ(list.ribbonRuns.size(), 1u);
  EXPECT_EQ(list.ribbonRuns[0].z, 5.0f);
  EXPECT_EQ(list.ribbonRuns[0].count, 6u);
  // A camera turned about its up axis: the ribbon stays flat in its plane, as wide as before.
  const std::vector<engine::RibbonVertex> ahead(list.ribbons.begin(), list.ribbons.end());
  camera->transform().SetRotation(glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0)));
  renderer.BuildDrawList();
  ASSERT_EQ(list.ribbons.size(), ahead.size());
  for (size_t v = 0; v < ahead.size(); ++v) EXPECT_NEAR(glm::distance(list.ribbons[v].position, ahead[v].position), 0.0f, 1e-5f) << v;
}

TEST_F(RenderFixture, TrailsAtOtherDepthsGoInRunsOfTheirOwnInTheirOrder) {
  // Three trails at depths 0, 2 and 0, moving alike: three runs, each one ribbon, none joined
  // to another.
  std::vector<engine::GameObject*> balls;
  for (float z : {0.0f, 2.0f, 0.0f}) {
    balls.push_back(&scene.CreateGameObject("Ball"));
    balls.back()->AddComponent<engine::TrailRenderer>().SetTime(100.0f);
    balls.back()->transform().SetPosition(Vec3(0, 0, z));
  }
  for (int i = 1; i <= 3; ++i) {
    for (engine::GameObject* ball : balls) ball->transform().SetPosition(Vec3(0.5f * i, 0, ball->transform().position().z));
    scene.RunFrame(1.0f / 60.0f);
  }
  const engine::DrawList& list = renderer.drawList();
  ASSERT_EQ(list.ribbonRuns.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.ribbonRuns[i].z, i == 1 ? 2.0f : 0.0f);
    EXPECT_EQ(list.ribbonRuns[i].first, 6u * i);  // three points, two vertices each
    EXPECT_EQ(list.ribbonRuns[i].count, 6u);
  }
  EXPECT_EQ(list.ribbons.size(), 18u);
}

TEST_F(RenderFixture, ParticleBurstFallsFadesAndEnds) {
  engine::GameObject& fx = scene.CreateGameObject("Confetti");
  fx.transform().SetPosition(Vec3(0, 3, 0));
  auto& confetti = fx.AddComponent<engine::ParticleSystem>();
  confetti.count = 50;
  confetti.lifetime = 1.0f;
  confetti.lifetimeVariation = 0.0f;
  confetti.speed = 0.0f;
  confetti.gravity = 10.0f;
  confetti.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
  EXPECT_FALSE(confetti.isPlaying());
  confetti.Play();
  EXPECT_TRUE(confetti.isPlaying());
  scene.RunFrames(30, 1.0f / 60.0f);
  ASSERT_EQ(confetti.particles().size(), 50u);
  const auto& p = confetti.particles().front();
  EXPECT_LT(p.position.y, 3.0f - 1.0f);  // about half of 10 x 0.5^2 below
  EXPECT_NEAR(confetti.ColorOf(p).a, 0.5f, 0.02f);
  const engine::InstanceBatch* batch = BatchOf(engine::meshes::Quad(), true);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->count, 50u);
  scene.RunFrames(31, 1.0f / 60.0f);
  EXPECT_FALSE(confetti.isPlaying());
  EXPECT_EQ(BatchOf(engine::meshes::Quad(), true), nullptr);
}

TEST_F(RenderFixture, ABurstReplacedBeforeItIsSeenLeavesEveryLaterBurstAsItWouldHaveBeen) {
  // Two systems alike, one looked at after every Play (its bursts made at once), the other
  // played again and stopped before it is looked at: the bursts seen are the same, each thrown
  // from where its object was when played.
  for (const std::vector<engine::Color>& colors : {std::vector<engine::Color>{}, std::vector<engine::Color>{{1, 0, 0, 1}, {0, 1, 0, 1}}}) {
    SCOPED_TRACE(colors.size());
    const auto make = [&](const char* name) -> engine::ParticleSystem& {
      engine::GameObject& fx = scene.CreateGameObject(name);
      auto& p = fx.AddComponent<engine::ParticleSystem>();
      p.count = 7;
      p.seed = 77;
      p.speedVariation = 0.5f;
      p.lifetimeVariation = 0.5f;
      p.spinSpeed = 90.0f;
      p.colors = colors;
      return p;
    };
    engine::ParticleSystem& seen = make("Seen");
    engine::ParticleSystem& unseen = make("Unseen");
    const auto same = [&] {
      const auto& a = seen.particles();
      const auto& b = unseen.particles();
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position) << i;
        EXPECT_EQ(a[i].velocity, b[i].velocity) << i;
        EXPECT_EQ(a[i].color, b[i].color) << i;
        EXPECT_EQ(a[i].lifetime, b[i].lifetime) << i;
        EXPECT_EQ(a[i].angle, b[i].angle) << i;
        EXPECT_EQ(a[i].spin, b[i].spin) << i;
      }
    };
    const auto moveBoth = [&](Vec3 to) {
      seen.transform().SetPosition(to);
      unseen.transform().SetPosition(to);
    };
    seen.Play();
    EXPECT_EQ(seen.particles().size(), 7u);
    seen.Play();
    EXPECT_EQ(seen.particles().size(), 7u);
    unseen.Play();
    unseen.Play();
    EXPECT_TRUE(unseen.isPlaying());
    same();
    // Played at one place, looked at once the object has moved on.
    moveBoth(Vec3(2, 5, 0));
    seen.Play();
    (void)seen.particles();
    unseen.Play();
    moveBoth(Vec3(-4, 0, 0));
    same();
    EXPECT_EQ(unseen.particles().front().position, Vec3(2, 5, 0));
    // Stopped before it is seen.
    seen.Play();
    (void)seen.particles();
    seen.Stop();
    unseen.Play();
    unseen.Stop();
    EXPECT_FALSE(unseen.isPlaying());
    seen.Play();
    unseen.Play();
    same();
    // Made by the frame's update, then aged alike.
    seen.Play();
    (void)seen.particles();
    unseen.Play();
    unseen.Play();
    seen.Play();
    (void)seen.particles();
    scene.RunFrames(3, 1.0f / 60.0f);
    same();
    EXPECT_GT(unseen.particles().front().age, 0.0f);
    scene.Destroy(seen.gameObject());
    scene.Destroy(unseen.gameObject());
    scene.RunFrame(1.0f / 60.0f);
  }
}

struct FixedQuads final : engine::UIQuadSource {
  FixedQuads(int order, float x) : order(order), x(x) {}
  void CollectUIQuads(int width, int height, std::vector<engine::UIQuad>& out) override {
    engine::UIQuad q;
    q.rect = {x, 0, static_cast<float>(width) / 2, static_cast<float>(height) / 2};
    out.push_back(q);
  }
  int sortOrder() const override { return order; }
  int order;
  float x;
};

TEST_F(RenderFixture, UIQuadsComeLastInTheirSourcesSortOrder) {
  FixedQuads front(5, 1), back(-1, 2);
  auto& sources = scene.System<engine::UIQuadSources>();
  sources.Add(&front);
  sources.Add(&back);
  scene.RunFrame(1.0f / 60.0f);
  const auto& quads = renderer.drawList().uiQuads;
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].rect.x, 2);
  EXPECT_EQ(quads[1].rect.x, 1);
  EXPECT_EQ(quads[1].rect.width, 270);  // the screen's size
  sources.Remove(&front);
  sources.Remove(&back);
}

// The build keeps what it takes from the main camera while its view stands: after every change
// of that view the list's matrix is the camera's own, and the pieces are culled by the new view.
TEST_F(RenderFixture, TheViewFollowsEveryChangeOfTheMainCamera) {
  scene.System<engine::Screen>().SetSize(540, 960);
  camera->orthographicSize = 5.0f;  // 2.8125 units from the centre to the sides, and 0.25 more are kept
  engine::GameObject& rig = scene.CreateGameObject("Rig");
  camera->transform().SetParent(&rig.transform());
  engine::MeshRenderer& piece = Piece(Vec3(2.5f, 0, 0), red);
  ASSERT_LE(piece.mesh()->boundingRadius(), 0.5f);  // its sphere: x 2 to 3
  engine::GameObject& other = scene.CreateGameObject("Other Camera");
  other.transform().SetPosition(Vec3(2.5f, 0, -10));
  other.AddComponent<engine::Camera>().orthographicSize = 5.0f;
  const struct {
    const char* name;
    std::function<void()> change;
    size_t drawn;
  } cases[] = {
      {"moved", [&] { camera->transform().SetLocalPosition(Vec3(-3, 0, -10)); }, 0},
      {"moved by its parent", [&] { rig.transform().SetPosition(Vec3(3, 0, 0)); }, 1},
      {"zoomed", [&] { camera->orthographicSize = 1.8f; }, 0},
      {"turned", [&] { camera->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1))); }, 1},
      {"screen", [&] { scene.System<engine::Screen>().SetSize(1920, 540); }, 1},
      {"far plane", [&] { camera->farClipPlane = 5.0f; }, 0},
      {"another main camera", [&] { other.SetTag("MainCamera"); camera->gameObject().SetTag("Untagged"); }, 1},
  };
  scene.RunFrame(1.0f / 60.0f);
  engine::Mat4 before = renderer.drawList().viewProjection;
  EXPECT_EQ(renderer.drawList().instanceCount(), 1u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    scene.RunFrame(1.0f / 60.0f);
    const engine::DrawList& list = renderer.drawList();
    EXPECT_EQ(list.viewProjection, renderer.mainCamera()->viewProjection());
    EXPECT_NE(list.viewProjection, before);
    EXPECT_EQ(list.instanceCount(), c.drawn);
    before = list.viewProjection;
  }
}

TEST_F(RenderFixture, NoCameraMeansNoSceneButTheUIStill) {
  scene.Destroy(scene.Find("Camera"));
  Piece(Vec3(0), red);
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(renderer.drawList().hasCamera);
}

}  // namespace
