/*
 * Checks the geometry of the built-in meshes and of lathed profiles. The tests fetch or build a
 * mesh and pass it to one shared winding check, then verify what is particular to that shape:
 * extents, normals, index count or bounding radius. Invalid lathe input must throw, while an
 * unknown built-in name gives null.
 */
#include "engine/render/primitive_meshes.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using engine::Vec2;
using engine::Vec3;

// Every triangle must wind counter-clockwise around its vertices' normals (the GL backend culls
// on that), and the faces of a closed convex primitive point away from a point inside it.
void ExpectOutwardWinding(const engine::Mesh& mesh, bool convex) {
  const auto& v = mesh.vertices();
  const auto& idx = mesh.indices();
  ASSERT_FALSE(idx.empty());
  Vec3 inside(0.0f);
  // The average of all vertices lies inside any convex body, wherever it is placed.
  for (const auto& vertex : v) inside += vertex.position / static_cast<float>(v.size());
  for (size_t t = 0; t < idx.size(); t += 3) {
    const Vec3 a = v[idx[t]].position, b = v[idx[t + 1]].position, c = v[idx[t + 2]].position;
    // Points to the side from which a, b, c run counter-clockwise. A triangle without area gives
    // zero and fails the strict comparison too.
    const Vec3 faceNormal = glm::cross(b - a, c - a);
    const Vec3 normal = v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
    ASSERT_GT(glm::dot(faceNormal, normal), 0.0f) << mesh.name() << " triangle " << t / 3;
    // Winding and normals could agree and still both point inwards, which only this test notices.
    if (convex) {
      const Vec3 centre = (a + b + c) / 3.0f;
      ASSERT_GT(glm::dot(faceNormal, centre - inside), 0.0f) << mesh.name() << " triangle " << t / 3 << " faces inwards";
    }
  }
}

TEST(PrimitiveMeshes, FitTheUnitBoxAndWindOutwards) {
  for (const char* name : {"Box", "Sphere", "Cylinder", "Wedge"}) {
    SCOPED_TRACE(name);
    auto mesh = engine::meshes::Builtin(name);
    ASSERT_NE(mesh, nullptr);
    ExpectOutwardWinding(*mesh, true);
    // Starts inverted, so the first vertex sets both bounds.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& vertex : mesh->vertices()) {
      lo = glm::min(lo, vertex.position);
      hi = glm::max(hi, vertex.position);
      EXPECT_NEAR(glm::length(vertex.normal), 1.0f, 1e-4f);
    }
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(lo[axis], -0.5f, 1e-5f);
      EXPECT_NEAR(hi[axis], 0.5f, 1e-5f);
    }
  }
  EXPECT_EQ(engine::meshes::Builtin("Sphere"), engine::meshes::Sphere());  // shared, not rebuilt
  EXPECT_EQ(engine::meshes::Builtin("Teapot"), nullptr);
}

TEST(PrimitiveMeshes, QuadFacesACameraLookingAlongZ) {
  auto quad = engine::meshes::Quad();
  // Not checked as convex: the average vertex of a flat quad lies in its own plane, so the outward
  // test would compare about 0 with 0.
  ExpectOutwardWinding(*quad, false);
  EXPECT_EQ(quad->vertices()[0].normal, Vec3(0, 0, -1));
}

TEST(PrimitiveMeshes, LatheOfABottleProfile) {
  // Points are (radius, height) from the bottom up; starting at radius 0 closes the base.
  const std::array<Vec2, 5> profile{Vec2(0, 0), Vec2(1, 0), Vec2(1, 2), Vec2(0.4f, 2.6f), Vec2(0.4f, 3)};
  // With 16 segments: 16 cap triangles plus 3 * 16 * 2 = 96 in the bands, 112 in all or 336
  // indices.
  auto bottle = engine::meshes::Lathe("Bottle", profile, 16);
  ExpectOutwardWinding(*bottle, false);
  // Bottom cap (one triangle per segment, closed at the axis) and three open bands.
  EXPECT_EQ(bottle->indices().size(), (16 + 3 * 16 * 2) * 3u);
  EXPECT_NEAR(bottle->boundingRadius(), glm::length(Vec2(0.4f, 3)), 1e-4f);
  EXPECT_NE(bottle->id(), engine::meshes::Cylinder()->id());
  EXPECT_THROW(engine::meshes::Lathe("Bad", std::span(profile.data(), 1)), std::invalid_argument);
  EXPECT_THROW(engine::meshes::Lathe("Bad", profile, 2), std::invalid_argument);
}

}  // namespace
