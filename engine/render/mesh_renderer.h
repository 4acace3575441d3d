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
  // The flags first, so that they fill the bytes after Component's flags: every piece has a
  // renderer.
  bool visible = true;  // a hidden renderer keeps its state and draws nothing
  // Rests while the body of its object sleeps: its instance is left as it is until the body
  // wakes. Changes to the mesh, material or visibility meanwhile show from then on, and so does
  // a move of the sleeping object by hand after the frame's physics (RigidBody::Teleport wakes
  // it at once; a move between frames is carried to the body before the frame is drawn).
  bool sleepsWithBody = false;

 private:
  friend class RenderSystem;
  // Here rather than below, so that with the flags above they fill the word after Component's
  // fields: a piece's renderer is 88 bytes, not 96.
  int renderSlot_ = -1;

 public:
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<Material> material;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnBodySleep(bool asleep) override;

 private:
  // Its place in the render system's instance lists, kept from frame to frame: the bucket of
  // its mesh and material (-1: none), its instance there, and the transform version last looked
  // at (its instance's matrix's, while it is in view).
  int32_t bucket_ = -1;
  uint32_t instance_ = 0;
  uint32_t drawnVersion_ = 0;
};

}  // namespace engine
