#include "engine/render/mesh_renderer.h"

#include "engine/render/render_system.h"

namespace engine {

void MeshRenderer::OnEnable() { scene().System<RenderSystem>().Add(*this); }
void MeshRenderer::OnDisable() { scene().System<RenderSystem>().Remove(*this); }

}  // namespace engine
