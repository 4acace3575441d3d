#pragma once
// Draws a mesh with a material at its object's transform. Renderers that share a mesh and a
// material are drawn together, instanced, in one draw call; a renderer whose transform has not
// changed keeps its instance from the frame before.

#include <cstdint>
#include <memory>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/interned.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

// What a renderer draws: the same for every renderer of a template (and every piece of one
// look), so those renderers share one record.
struct MeshLooks {
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<Material> material;

  // By identity.
  bool operator==(const MeshLooks& other) const { return mesh == other.mesh && material == other.material; }
  size_t Hash() const;
};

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
  // Here rather than below, so that with the flags above it fills the word after Component's
  // fields.
  int renderSlot_ = -1;
  Interned<MeshLooks> looks_;

 public:
  const std::shared_ptr<const Mesh>& mesh() const { return looks_->mesh; }
  const std::shared_ptr<Material>& material() const { return looks_->material; }
  // Each changes this renderer alone (renderers that shared its looks keep theirs).
  void SetMesh(std::shared_ptr<const Mesh> mesh);
  void SetMaterial(std::shared_ptr<Material> material);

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

  ENGINE_REFLECT_FRIEND(MeshRenderer);
};

}  // namespace engine
