#pragma once
// One frame's drawing, built by the RenderSystem from the scene's renderers and handed to a
// backend. Its vectors keep their capacity from frame to frame, so building a steady scene
// allocates nothing.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/shader.h"
#include "engine/render/ui_quad.h"

namespace engine {

class Mesh;

struct InstanceData {
  Mat4 model;   // local to world
  Color color;  // the material's colour (times the particle's, for particles)
};

// Every instance of one mesh with one material: one instanced draw call.
struct InstanceBatch {
  const Mesh* mesh = nullptr;
  ShaderLighting lighting = ShaderLighting::Unlit;
  bool blended = false;  // drawn after the opaque batches, with alpha blending and no depth writes
  const InstanceData* instances = nullptr;
  uint32_t count = 0;
};

// Lines and trails: world-space ribbons with a colour per vertex, drawn blended and unlit.
struct ColorVertex {
  Vec3 position;
  Color color;
};

struct DrawList {
  bool hasCamera = false;
  Mat4 viewProjection{1.0f};
  Color clearColor = Color::Black();
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<InstanceBatch> batches;  // the opaque ones first
  std::vector<ColorVertex> geometry;        // two vertices per point of every ribbon
  std::vector<uint32_t> geometryIndices;    // triangle list into geometry
  std::vector<UIQuad> uiQuads;         // back to front, over the scene

  size_t instanceCount() const {
    size_t n = 0;
    for (const InstanceBatch& b : batches) n += b.count;
    return n;
  }
};

}  // namespace engine
