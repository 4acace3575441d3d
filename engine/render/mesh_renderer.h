#pragma once
// Draws a mesh with a material at its object's transform. Renderers that share a mesh and a
// material are drawn together, instanced, in one draw call; a renderer whose transform has not
// changed keeps its instance from the frame before.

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
  bool matrixStale_ = false;  // moved while out of view: its instance's matrix is not its place
  int renderSlot_ = -1;
  // Its place in the render system's instance lists, kept from frame to frame: the bucket of
  // its mesh and material (-1: none), its instance there, and the transform version last looked
  // at (its matrix's, unless matrixStale_).
  int32_t bucket_ = -1;
  uint32_t instance_ = 0;
  uint32_t drawnVersion_ = 0;
};

}  // namespace engine
