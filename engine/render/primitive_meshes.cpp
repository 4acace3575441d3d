/*
 * Generates the geometry of the built-in primitives and of surfaces of revolution. Shapes made of
 * flat faces, and lathed ones, gather vertices and indices in a builder that finally moves them
 * into an immutable shared mesh; the sphere fills its own lists so that neighbouring quads can
 * share vertices. The cylinder is just a short profile passed to the lathe. Each primitive's
 * accessor builds its mesh at the first call and hands out that same one afterwards, whereas a
 * direct lathe call makes a new mesh each time.
 */
#include "engine/render/primitive_meshes.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace engine::meshes {
namespace {

// Builds meshes face by face; every face has its own vertices so normals stay flat.
class MeshBuilder {
 public:
  // Returns the new vertex's index for use in Triangle. Equal vertices are not merged.
  uint32_t Vertex(const Vec3& position, const Vec3& normal) {
    vertices_.push_back({position, normal});
    return static_cast<uint32_t>(vertices_.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) { indices_.insert(indices_.end(), {a, b, c}); }
  // A flat polygon, its corners counter-clockwise around `normal`.
  void Polygon(std::span<const Vec3> corners, const Vec3& normal) {
    // The polygon becomes a fan from its first corner, so it must be convex and have at least one
    // corner. Four corners give (0, 1, 2) and (0, 2, 3), offset by `first`.
    uint32_t first = Vertex(corners[0], normal);
    for (size_t i = 1; i < corners.size(); ++i) Vertex(corners[i], normal);
    for (uint32_t i = 1; i + 1 < corners.size(); ++i) Triangle(first, first + i, first + i + 1);
  }
  // Moves the lists out, so it comes last and once per builder.
  std::shared_ptr<const Mesh> Build(std::string name) {
    return std::make_shared<const Mesh>(std::move(name), std::move(vertices_), std::move(indices_));
  }

 private:
  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
};

std::shared_ptr<const Mesh> MakeBox() {
  MeshBuilder b;
  const float h = 0.5f;
  // For each axis direction: the normal and two edge directions u, v with u x v = normal.
  const std::array<std::array<Vec3, 3>, 6> faces{{
      {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)},
      {Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
      {Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0)},
      {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
      {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
      {Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0)},
  }};
  for (const auto& [n, u, v] : faces) {
    const Vec3 c = n * h;
    // Going along u first and then v turns counter-clockwise around n. For +x this gives (0.5,
    // -0.5, -0.5), (0.5, 0.5, -0.5), (0.5, 0.5, 0.5), (0.5, -0.5, 0.5).
    const std::array<Vec3, 4> corners{c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h};
    b.Polygon(corners, n);
  }
  return b.Build("Box");
}

std::shared_ptr<const Mesh> MakeSphere() {
  const int rings = 8;
  const int sectors = 12;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  for (int r = 0; r <= rings; ++r) {
    const float polar = std::numbers::pi_v<float> * static_cast<float>(r) / rings;  // 0 at the top
    // The last column repeats the first one's place, so the quads need no wrap-around: 9 rows of
    // 13 make 117 vertices.
    for (int s = 0; s <= sectors; ++s) {
      const float azimuth = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / sectors;
      const Vec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
      vertices.push_back({n * 0.5f, n});
    }
  }
  // Must match the order of the loops above, a row being 13 vertices long: at(1, 2) is 15.
  const auto at = [&](int r, int s) { return static_cast<uint32_t>(r * (sectors + 1) + s); };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < sectors; ++s) {
      // Going down a ring and along increasing azimuth: (top, next, below) winds outward.
      if (r != 0) indices.insert(indices.end(), {at(r, s), at(r, s + 1), at(r + 1, s)});
      // A row touching a pole has two corners of each quad in one place, so the triangle that
      // would have no area is left out there: 168 triangles instead of 192.
      if (r != rings - 1) indices.insert(indices.end(), {at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
    }
  }
  return std::make_shared<const Mesh>("Sphere", std::move(vertices), std::move(indices));
}

std::shared_ptr<const Mesh> MakeWedge() {
  MeshBuilder b;
  const float h = 0.5f;
  const Vec3 a(-h, -h, 0), r(h, -h, 0), t(-h, h, 0);  // right angle, right corner, top corner
  const Vec3 front(0, 0, -h), back(0, 0, h);
  // The two ends list their corners in opposite orders because their normals are opposite.
  b.Polygon(std::array{a + front, t + front, r + front}, Vec3(0, 0, -1));
  b.Polygon(std::array{a + back, r + back, t + back}, Vec3(0, 0, 1));
  b.Polygon(std::array{a + front, r + front, r + back, a + back}, Vec3(0, -1, 0));
  b.Polygon(std::array{a + front, a + back, t + back, t + front}, Vec3(-1, 0, 0));
  b.Polygon(std::array{r + front, t + front, t + back, r + back}, glm::normalize(Vec3(1, 1, 0)));
  return b.Build("Wedge");
}

std::shared_ptr<const Mesh> MakeQuad() {
  MeshBuilder b;
  const float h = 0.5f;
  b.Polygon(std::array{Vec3(-h, -h, 0), Vec3(-h, h, 0), Vec3(h, h, 0), Vec3(h, -h, 0)}, Vec3(0, 0, -1));
  return b.Build("Quad");
}

std::shared_ptr<const Mesh> MakeCylinder() {
  // Three edges: bottom cap, side, top cap. The points at radius 0 close the ends.
  const std::array<Vec2, 4> profile{Vec2(0, -0.5f), Vec2(0.5f, -0.5f), Vec2(0.5f, 0.5f), Vec2(0, 0.5f)};
  return Lathe("Cylinder", profile, 24);
}

}  // namespace

std::shared_ptr<const Mesh> Lathe(std::string name, std::span<const Vec2> profile, int segments) {
  if (profile.size() < 2) throw std::invalid_argument("lathe " + name + ": needs at least two profile points");
  if (segments < 3) throw std::invalid_argument("lathe " + name + ": needs at least three segments");
  MeshBuilder b;
  const auto around = [&](int s) {
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / segments;
    return Vec2(std::cos(angle), std::sin(angle));
  };
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    const Vec2 p0 = profile[i], p1 = profile[i + 1];
    // The direction decides which side is outside: the cylinder's side runs (0, 1) and gets normal
    // (1, 0), its bottom cap runs (0.5, 0) and gets (0, -1). A profile given top to bottom would
    // face inward.
    const Vec2 along = p1 - p0;
    // A repeated point has no direction to normalize.
    if (glm::length(along) <= 0.0f) continue;
    // Outward normal of the profile edge in the (radius, y) plane; a flat cap points along y.
    const Vec2 edgeNormal = glm::normalize(Vec2(along.y, -along.x));
    for (int s = 0; s < segments; ++s) {
      const Vec2 d0 = around(s), d1 = around(s + 1);
      // Each end of a segment takes the normal at its own azimuth, so shading is smooth around the
      // axis, while separate vertices per profile edge keep the corners between edges sharp.
      const Vec3 n0(edgeNormal.x * d0.x, edgeNormal.y, edgeNormal.x * d0.y);
      const Vec3 n1(edgeNormal.x * d1.x, edgeNormal.y, edgeNormal.x * d1.y);
      const uint32_t a = b.Vertex(Vec3(p0.x * d0.x, p0.y, p0.x * d0.y), n0);
      const uint32_t c = b.Vertex(Vec3(p0.x * d1.x, p0.y, p0.x * d1.y), n1);
      const uint32_t e = b.Vertex(Vec3(p1.x * d1.x, p1.y, p1.x * d1.y), n1);
      const uint32_t f = b.Vertex(Vec3(p1.x * d0.x, p1.y, p1.x * d0.y), n0);
      // Azimuth grows from x towards z, so (a, f, e) turns counter-clockwise seen from outside.
      if (p0.x > 0.0f) b.Triangle(a, f, c);
      // At radius 0 two of the four corners coincide, so a cap gets one triangle per segment: the
      // cylinder has 24 + 48 + 24.
      if (p1.x > 0.0f) b.Triangle(c, f, e);
    }
  }
  return b.Build(std::move(name));
}

// The static keeps the mesh alive and its address constant, which lets the render system,
// comparing meshes by pointer, put its users in one bucket.
std::shared_ptr<const Mesh> Box() {
  static const auto mesh = MakeBox();
  return mesh;
}
std::shared_ptr<const Mesh> Sphere() {
  static const auto mesh = MakeSphere();
  return mesh;
}
std::shared_ptr<const Mesh> Cylinder() {
  static const auto mesh = MakeCylinder();
  return mesh;
}
std::shared_ptr<const Mesh> Wedge() {
  static const auto mesh = MakeWedge();
  return mesh;
}
std::shared_ptr<const Mesh> Quad() {
  static const auto mesh = MakeQuad();
  return mesh;
}

std::shared_ptr<const Mesh> Builtin(std::string_view name) {
  // "Cube" is an alias: the mesh it returns is still named "Box". Names match exactly, case
  // included.
  if (name == "Box" || name == "Cube") return Box();
  if (name == "Sphere") return Sphere();
  if (name == "Cylinder") return Cylinder();
  if (name == "Wedge") return Wedge();
  if (name == "Quad") return Quad();
  return nullptr;
}

}  // namespace engine::meshes
