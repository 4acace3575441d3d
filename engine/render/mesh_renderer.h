#pragma once
// Draws a mesh with a material at its object's transform. Renderers that share a mesh and a
// material are drawn together, instanced, in one draw call.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<Material> material;
  bool visible = true;  // a hidden renderer keeps its state and draws nothing

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int renderSlot_ = -1;
  // The draw bucket found for (mesh, material) the last time, while bucketEpoch_ holds.
  const Mesh* cachedMesh_ = nullptr;
  const Material* cachedMaterial_ = nullptr;
  uint32_t bucket_ = 0;
  uint32_t bucketEpoch_ = 0;
};

}  // namespace engine
