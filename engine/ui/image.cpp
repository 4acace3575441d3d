#include "engine/ui/image.h"

#include "engine/assets/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Image) {
  type.Field("sprite", &Image::sprite).Field("color", &Image::color).Field("raycastTarget", &Image::raycastTarget);
}

void Image::AppendQuads(const UINode& node, std::vector<UIQuad>& out) const {
  if (color.a <= 0.0f) return;  // invisible, though it still takes ray casts
  if (!Overlaps(node.screenRect, node.clip)) return;  // its one quad would be dropped
  UIQuad quad;
  quad.rect = node.screenRect;
  quad.color = color;
  quad.texture = sprite != nullptr ? &sprite->texture : nullptr;
  quad.clip = node.clip;
  out.push_back(quad);
}

}  // namespace engine
