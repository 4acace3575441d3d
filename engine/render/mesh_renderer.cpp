#include "engine/render/mesh_renderer.h"

#include "engine/assets/registry.h"
#include "engine/render/render_system.h"

namespace engine {

void MeshRenderer::OnEnable() { scene().System<RenderSystem>().Add(*this); }
void MeshRenderer::OnDisable() { scene().System<RenderSystem>().Remove(*this); }

ENGINE_REGISTER_COMPONENT(MeshRenderer) {
  type.Field("mesh", &MeshRenderer::mesh).Field("material", &MeshRenderer::material).Field("visible", &MeshRenderer::visible);
}

}  // namespace engine
