// Renderers, materials and meshes read from scene files.

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/assets.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/trail_renderer.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Color;
using engine::Vec3;

// Each test writes JSON files into a temporary directory, loads a scene from them through the
// engine's assets, and inspects the components that come out. Write puts one file on disk, Load
// wraps object text in a scene file and reads it into the fixture's scene, and LoadError runs the
// same path but hands back the failure's text. Prefab and material files must be written before
// the load that names them. The scene is shared by the loads of one test, so what one load leaves
// behind is still there for the next.
struct RenderAssets : ::testing::Test {
  testing_support::TempDir dir;
  engine::Scene scene;

  // The parent directories are made first, since paths such as "materials/ball.json" lie in
  // folders a fresh temporary directory lacks.
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((dir / path).parent_path());
    testing_support::WriteFile(dir / path, text);
  }
  // The argument is the inside of the objects array, so several objects need commas between them.
  // Each call overwrites scene.json and builds a new Assets on the directory, replacing the one
  // before.
  std::vector<engine::GameObject*> Load(const std::string& objects) {
    Write("scene.json", R"({ "objects": [ )" + objects + " ] }");
    assets = std::make_unique<engine::Assets>(dir.path());
    return assets->LoadScene(scene, "scene");
  }
  // Only AssetError is turned into text; another exception escapes and fails the test. A load that
  // succeeds gives "no error", which contains none of the expected messages, so a missing failure
  // shows up as a mismatch.
  std::string LoadError(const std::string& objects) {
    try {
      Load(objects);
    } catch (const engine::AssetError& e) {
      return e.what();
    }
    return "no error";
  }
  // Held by the fixture so that the assets outlive Load while a test looks at the components.
  // Declared last, it is destroyed before the scene and the directory.
  std::unique_ptr<engine::Assets> assets;
};

TEST_F(RenderAssets, RenderersReadMeshesAndSharedMaterials) {
  // Scenes refer to this file as "materials/ball", without the extension.
  Write("materials/ball.json", R"({ "shader": "Unlit/Color", "color": [1, 0.5, 0, 1] })");
  Load(R"(
    { "name": "A", "components": [ { "type": "MeshRenderer", "mesh": "Sphere", "material": "materials/ball" } ] },
    { "name": "B", "components": [ { "type": "MeshRenderer", "mesh": "Box", "material": "materials/ball", "visible": false } ] },
    { "name": "C", "components": [ { "type": "MeshRenderer", "mesh": { "lathe": [[0, 0], [1, 0], [1, 2]], "segments": 8 },
                                     "material": { "color": [0, 0, 1] } } ] },
    { "name": "D", "components": [ { "type": "MeshRenderer", "material": { "color": [0, 0, 1] } } ] }
  )");
  auto* a = scene.Find("A")->GetComponent<engine::MeshRenderer>();
  auto* b = scene.Find("B")->GetComponent<engine::MeshRenderer>();
  auto* c = scene.Find("C")->GetComponent<engine::MeshRenderer>();
  auto* d = scene.Find("D")->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(a->mesh(), engine::meshes::Sphere());
  ASSERT_NE(a->material(), nullptr);
  EXPECT_EQ(a->material(), b->material());  // one asset, one material: they batch together
  EXPECT_EQ(a->material()->shader().name(), "Unlit/Color");
  EXPECT_EQ(a->material()->color, (Color{1, 0.5f, 0, 1}));
  EXPECT_TRUE(a->visible);
  EXPECT_FALSE(b->visible);
  // Three profile points make two bands of 8 segments. The first starts on the axis, so each
  // segment is one triangle (8); the second is made of quads, two triangles each (16). That is 24
  // triangles, 72 indices.
  EXPECT_EQ(c->mesh()->indices().size(), (8 + 8 * 2) * 3u);
  EXPECT_EQ(c->material()->shader().name(), "Lit/Color");  // the default shader
  EXPECT_EQ(c->material(), d->material());                   // identical inline materials are shared
  // D names no mesh, which is accepted and leaves the pointer null.
  EXPECT_EQ(d->mesh(), nullptr);
}

TEST_F(RenderAssets, EffectsAndCameraReadTheirFields) {
  Load(R"(
    { "name": "Rope", "components": [ { "type": "LineRenderer", "points": [[0, 0, 0], [1, 2, 0]], "width": 0.3,
                                        "material": { "shader": "Unlit/Color", "color": [1, 1, 1, 0.5] } } ] },
    { "name": "Ball", "components": [ { "type": "TrailRenderer", "time": 0.8, "emitting": false } ] },
    { "name": "Fx", "components": [ { "type": "ParticleSystem", "count": 12, "gravity": 0, "colors": [[1, 0, 0], [0, 1, 0]] } ] },
    { "name": "Cam", "tag": "MainCamera", "components": [ { "type": "Camera", "orthographicSize": 12, "backgroundColor": [0, 0, 0] } ] }
  )");
  auto* line = scene.Find("Rope")->GetComponent<engine::LineRenderer>();
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), Vec3(1, 2, 0));
  EXPECT_FLOAT_EQ(line->width, 0.3f);
  // Nothing in the scene says "transparent": it follows from the colour's alpha of 0.5.
  EXPECT_TRUE(line->material->transparent());
  auto* trail = scene.Find("Ball")->GetComponent<engine::TrailRenderer>();
  EXPECT_FLOAT_EQ(trail->settings().time, 0.8f);
  EXPECT_FALSE(trail->emitting);
  auto* fx = scene.Find("Fx")->GetComponent<engine::ParticleSystem>();
  EXPECT_EQ(fx->count, 12);
  ASSERT_EQ(fx->colors.size(), 2u);
  // The file gives three numbers for this colour; the alpha left out reads as 1.
  EXPECT_EQ(fx->colors[1], (Color{0, 1, 0, 1}));
  // The object's MainCamera tag is what makes its camera the main one.
  EXPECT_EQ(engine::Camera::main(), scene.Find("Cam")->GetComponent<engine::Camera>());
  EXPECT_FLOAT_EQ(engine::Camera::main()->orthographicSize, 12.0f);
}

// The trails of one prefab's clones share one record of settings; an instance that overrides a
// setting, or a trail changed from code, has its own, and the others keep theirs.
TEST_F(RenderAssets, TrailsShareTheirSettingsUntilOneHasItsOwn) {
  Write("prefabs/piece.json", R"({ "name": "Piece", "components": [ { "type": "TrailRenderer", "time": 0.25, "width": 0.35,
    "minVertexDistance": 0.08, "maxPoints": 16, "material": { "shader": "Unlit/Color", "color": [1, 0.9, 0.5, 0.5] } } ] })");
  Load(R"(
    { "prefab": "prefabs/piece", "name": "A" },
    { "prefab": "prefabs/piece", "name": "B", "components": [ { "type": "TrailRenderer", "time": 0.5 } ] },
    { "prefab": "prefabs/piece", "name": "C" }
  )");
  // Dereferences without a check, so the name must belong to a loaded object with a trail.
  const auto trail = [&](const char* name) -> engine::TrailRenderer& { return *scene.Find(name)->GetComponent<engine::TrailRenderer>(); };
  engine::TrailRenderer& a = trail("A");
  engine::TrailRenderer& b = trail("B");
  engine::TrailRenderer& c = trail("C");
  // Compares addresses, not values: equal but separate records would fail here.
  EXPECT_EQ(&a.settings(), &c.settings());
  EXPECT_FLOAT_EQ(a.settings().time, 0.25f);
  EXPECT_FLOAT_EQ(b.settings().time, 0.5f);
  // B overrides only the time, so the prefab's other values must come through in its own record
  // just as they do in A's.
  for (const engine::TrailRenderer* t : {&a, &b}) {
    EXPECT_FLOAT_EQ(t->settings().width, 0.35f);
    EXPECT_FLOAT_EQ(t->settings().minVertexDistance, 0.08f);
    EXPECT_EQ(t->settings().maxPoints, 16);
    ASSERT_NE(t->settings().material, nullptr);
    EXPECT_EQ(t->settings().material->color, (Color{1, 0.9f, 0.5f, 0.5f}));
  }
  // Separate records still point to one material.
  EXPECT_EQ(a.settings().material, b.settings().material);

  // A and C share a record up to here, so a setter that wrote into it in place would change C's
  // width and material too.
  a.SetWidth(1.0f);
  a.SetMaterial(nullptr);
  EXPECT_FLOAT_EQ(a.settings().width, 1.0f);
  EXPECT_EQ(a.settings().material, nullptr);
  EXPECT_FLOAT_EQ(c.settings().width, 0.35f);
  EXPECT_NE(c.settings().material, nullptr);
  EXPECT_FLOAT_EQ(b.settings().width, 0.35f);
  EXPECT_FLOAT_EQ(b.settings().time, 0.5f);
}

TEST_F(RenderAssets, BadMaterialsAndMeshesNameTheFieldAndTheFault) {
  // The message is a part of the expected error, not the whole. For the missing material only the
  // field's path is checked.
  struct Case {
    const char* component;
    const char* message;
  } cases[] = {
      {R"({ "type": "MeshRenderer", "material": { "shader": "Toon" } })", "MeshRenderer.material.shader: unknown shader \"Toon\""},
      {R"({ "type": "MeshRenderer", "material": { "colour": [1, 0, 0] } })", "unknown material field \"colour\""},
      {R"({ "type": "MeshRenderer", "material": 3 })", "expected a material"},
      {R"({ "type": "MeshRenderer", "material": "materials/missing" })", "MeshRenderer.material: "},
      {R"({ "type": "MeshRenderer", "material": "materials/bad" })", "materials/bad.json: shader: unknown shader \"Glass\""},
      {R"({ "type": "MeshRenderer", "mesh": "Teapot" })", "MeshRenderer.mesh: unknown mesh \"Teapot\""},
      {R"({ "type": "MeshRenderer", "mesh": { "lathe": [[0, 0]] } })", "at least two profile points"},
      {R"({ "type": "MeshRenderer", "mesh": { "segments": 5 } })", "needs \"lathe\""},
  };
  // This file is valid JSON with an unknown shader, so the fault lies in the material file and not
  // in the scene that names it.
  Write("materials/bad.json", R"({ "shader": "Glass" })");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    const std::string error = LoadError(std::string(R"({ "name": "Box", "components": [ )") + c.component + " ] }");
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The scene file is named even when the fault is in materials/bad.json, so the error shows
    // both ends of the reference.
    EXPECT_NE(error.find("scene.json"), std::string::npos) << error;
    // The scene is reused by every case, so a Box left by one failed load would also be found in
    // the cases after it.
    EXPECT_EQ(scene.Find("Box"), nullptr);  // nothing half-built stays
  }
}

}  // namespace
