#include "engine/render/mesh_renderer.h"

#include "engine/assets/registry.h"
#include "engine/render/render_system.h"

namespace engine {

void MeshRenderer::OnEnable() { scene().System<RenderSystem>().Add(*this); }
void MeshRenderer::OnDisable() { scene().System<RenderSystem>().Remove(*this); }
void MeshRenderer::OnBodySleep(bool asleep) {
  if (!sleepsWithBody && asleep) return;
  if (RenderSystem* render = scene().FindSystem<RenderSystem>()) render->SetBodyAsleep(*this, asleep);
}

ENGINE_REGISTER_COMPONENT(MeshRenderer) {
  type.Field("mesh", &MeshRenderer::mesh)
      .Field("material", &MeshRenderer::material)
      .Field("visible", &MeshRenderer::visible)
      .Field("sleepsWithBody", &MeshRenderer::sleepsWithBody);
}

}  // namespace engine
