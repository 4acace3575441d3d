/*
 * Changes what a renderer draws and passes its enabling, disabling and body sleep on to the
 * scene's RenderSystem, which does the drawing.
 */
#include "engine/render/mesh_renderer.h"

#include <functional>
#include <utility>

#include "engine/assets/registry.h"
#include "engine/render/render_system.h"

namespace engine {

// Hashes the two pointers, not their contents, to agree with operator==.
size_t MeshLooks::Hash() const {
  return HashCombine(std::hash<const Mesh*>()(mesh.get()), std::hash<const Material*>()(material.get()));
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
  // Setting the same mesh again leaves the shared record untouched.
  if (mesh == looks_->mesh) return;
  looks_.Edit([&mesh](MeshLooks& looks) { looks.mesh = std::move(mesh); });
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
  if (material == looks_->material) return;
  looks_.Edit([&material](MeshLooks& looks) { looks.material = std::move(material); });
}

void MeshRenderer::OnEnable() { scene().System<RenderSystem>().Add(*this); }
void MeshRenderer::OnDisable() { scene().System<RenderSystem>().Remove(*this); }
void MeshRenderer::OnBodySleep(bool asleep) {
  // Only falling asleep is filtered: waking always goes through, so a renderer whose
  // sleepsWithBody was cleared during the sleep is still woken.
  if (!sleepsWithBody && asleep) return;
  if (RenderSystem* render = scene().FindSystem<RenderSystem>()) render->SetBodyAsleep(*this, asleep);
}

ENGINE_REGISTER_COMPONENT(MeshRenderer) {
  type.Field("mesh", &MeshRenderer::looks_, &MeshLooks::mesh)
      .Field("material", &MeshRenderer::looks_, &MeshLooks::material)
      .Field("visible", &MeshRenderer::visible)
      .Field("sleepsWithBody", &MeshRenderer::sleepsWithBody);
}

}  // namespace engine
