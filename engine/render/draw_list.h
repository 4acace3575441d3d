#pragma once
// One frame's drawing, built by the RenderSystem from the scene's renderers and handed to a
// backend. Its vectors keep their capacity from frame to frame, so building a steady scene
// allocates nothing.

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/shader.h"
#include "engine/render/ui_quad.h"

namespace engine {

class Mesh;

// One instance of a mesh, 64 bytes: every renderer in view keeps one in its bucket. Every
// matrix drawn is made of translations, rotations and scales, so its last row is always 0 0 0 1;
// the first three rows carry it whole and the shader puts the fourth back.
struct InstanceData {
  Vec4 rows[3];  // the model matrix (local to world), by rows
  Color color;   // the material's colour (times the particle's, for particles)

  InstanceData() = default;
  InstanceData(const Mat4& model, const Color& c) : color(c) { SetModel(model); }

  void SetModel(const Mat4& m) {
    for (int row = 0; row < 3; ++row) rows[row] = Vec4(m[0][row], m[1][row], m[2][row], m[3][row]);
  }
  Mat4 model() const {
    Mat4 m;
    for (int column = 0; column < 4; ++column) m[column] = Vec4(rows[0][column], rows[1][column], rows[2][column], column == 3 ? 1.0f : 0.0f);
    return m;
  }
};
static_assert(sizeof(InstanceData) == 64);

// Every instance of one mesh with one material: one instanced draw call.
struct InstanceBatch {
  const Mesh* mesh = nullptr;
  ShaderLighting lighting = ShaderLighting::Unlit;
  bool blended = false;  // drawn after the opaque batches, with alpha blending and no depth writes
  const InstanceData* instances = nullptr;
  uint32_t count = 0;
};

// A colour as four bytes, red first, 0 to 255 standing for 0 to 1: how ribbon vertices carry it
// (the GPU reads them back as normalised floats).
struct PackedColor {
  uint8_t r;
  uint8_t g;
  uint8_t b;
  uint8_t a;

  bool operator==(const PackedColor&) const = default;
};

// One channel of 0..1 as a byte, rounded; outside 0..1 clamps.
inline uint8_t PackChannel(float v) {
  return static_cast<uint8_t>((v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f) * 255.0f + 0.5f);
}
inline PackedColor PackColor(const Color& c) { return {PackChannel(c.r), PackChannel(c.g), PackChannel(c.b), PackChannel(c.a)}; }

// Lines: world-space ribbons with a colour per vertex, drawn blended and unlit.
struct ColorVertex {
  Vec3 position;
  PackedColor color;

  bool operator==(const ColorVertex&) const = default;
};
static_assert(sizeof(ColorVertex) == 16 && std::is_trivially_default_constructible_v<ColorVertex>);

// Trails: ribbons that lie in their objects' plane (z constant), drawn like the lines. Thousands of
// trails write tens of thousands of these a frame, so a vertex holds its place in the plane and
// its colour, 12 bytes; the plane's depth is kept once for a run of ribbons.
struct RibbonVertex {
  Vec2 position;
  PackedColor color;
};
static_assert(sizeof(RibbonVertex) == 12 && std::is_trivially_default_constructible_v<RibbonVertex>);

// Ribbons that lie at one depth, one after the other: vertices [first, first + count) of the
// list's ribbons, one triangle strip.
struct RibbonRun {
  uint32_t first = 0;
  uint32_t count = 0;
  float z = 0.0f;
};

// An allocator whose vectors leave new elements of a trivial type unwritten on resize: the ribbons
// are written in place right after, so zeroing them first would be a second pass over megabytes.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

struct DrawList {
  bool hasCamera = false;
  Mat4 viewProjection{1.0f};
  Color clearColor = Color::Black();
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<InstanceBatch> batches;  // the opaque ones first
  // One triangle strip of every line: a right and a left vertex per point, each line joined to
  // the one before by repeating that one's last vertex and its own first (triangles of no area,
  // which draw nothing). Drawn before the trails.
  std::vector<ColorVertex, UninitializedAllocator<ColorVertex>> geometry;
  // The trails' ribbons, laid out as the lines are, in runs of one depth each (in the order the
  // trails come, so a run ends where a trail at another depth follows); a run is one strip.
  std::vector<RibbonVertex, UninitializedAllocator<RibbonVertex>> ribbons;
  std::vector<RibbonRun> ribbonRuns;
  std::vector<UIQuad> uiQuads;         // back to front, over the scene

  size_t instanceCount() const {
    size_t n = 0;
    for (const InstanceBatch& b : batches) n += b.count;
    return n;
  }
};

}  // namespace engine
