#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_backend.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/trail_renderer.h"

namespace {

using engine::Vec3;

struct RenderFixture : ::testing::Test {
  engine::Scene scene;
  engine::RenderSystem& renderer = scene.System<engine::RenderSystem>();
  engine::NullBackend backend;
  std::shared_ptr<engine::Material> red = engine::Material::Create("Lit/Color", {1, 0, 0, 1});
  std::shared_ptr<engine::Material> blue = engine::Material::Create("Unlit/Color", {0, 0, 1, 1});

  void SetUp() override {
    renderer.SetBackend(&backend);
    engine::GameObject& cam = scene.CreateGameObject("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition(Vec3(0, 0, -10));
    cam.AddComponent<engine::Camera>();
  }
  engine::MeshRenderer& Piece(Vec3 position, std::shared_ptr<engine::Material> material) {
    engine::GameObject& o = scene.CreateGameObject("Ball");
    o.transform().SetPosition(position);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.mesh = engine::meshes::Sphere();
    r.material = std::move(material);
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
  EXPECT_EQ(Vec3(redBatch.instances[0].model[3]), Vec3(1, 0, 0));  // the world position of piece 1

  // Hidden, inactive and disabled renderers draw nothing; a new material moves a piece over.
  pieces[1]->visible = false;
  pieces[2]->gameObject().SetActive(false);
  pieces[3]->SetEnabled(false);
  pieces[5]->material = blue;
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(backend.lastInstanceCount(), 97u);
  const auto& after = renderer.drawList().batches;
  uint32_t blueCount = after[0].lighting == engine::ShaderLighting::Unlit ? after[0].count : after[1].count;
  EXPECT_EQ(blueCount, 26u);
  scene.Destroy(pieces[0]->gameObject());
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(backend.lastInstanceCount(), 96u);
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
  EXPECT_EQ(renderer.drawList().geometryIndices.size(), 12u);  // two quads of two triangles
  for (const auto& v : geometry) {
    EXPECT_NEAR(std::abs(v.position.y), 0.25f, 1e-5f);
    EXPECT_EQ(v.color, blue->color);
  }
  line.visible = false;
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(renderer.drawList().geometry.empty());
}

TEST_F(RenderFixture, TrailFollowsItsObjectFadesAndHidesWhenNotEmitting) {
  engine::GameObject& ball = scene.CreateGameObject("Ball");
  auto& trail = ball.AddComponent<engine::TrailRenderer>();
  trail.time = 0.5f;
  for (int i = 0; i < 10; ++i) {
    ball.transform().SetPosition(Vec3(0, -0.1f * i, 0));
    scene.RunFrame(1.0f / 60.0f);
  }
  EXPECT_EQ(trail.pointCount(), 10u);
  EXPECT_NEAR(trail.point(0).y, 0.0f, 1e-6f);
  const auto& geometry = renderer.drawList().geometry;
  ASSERT_FALSE(geometry.empty());
  EXPECT_LT(geometry.front().color.a, geometry.back().color.a);  // oldest end fades
  scene.RunFrames(40, 1.0f / 60.0f);                               // standing still: points age out
  EXPECT_EQ(trail.pointCount(), 1u);
  trail.emitting = false;
  ball.transform().SetPosition(Vec3(5, 5, 0));
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(trail.pointCount(), 0u);
  EXPECT_TRUE(renderer.drawList().geometry.empty());
  trail.emitting = true;  // shown again: starts where the object is, no streak from the old place
  scene.RunFrame(1.0f / 60.0f);
  ASSERT_EQ(trail.pointCount(), 1u);
  EXPECT_EQ(trail.point(0), Vec3(5, 5, 0));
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

TEST_F(RenderFixture, NoCameraMeansNoSceneButTheUIStill) {
  scene.Destroy(scene.Find("Camera"));
  Piece(Vec3(0), red);
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(renderer.drawList().hasCamera);
}

}  // namespace
