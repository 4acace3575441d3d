/*
 * Rebuilds an object's entry from its component list whenever one of its UIParts wakes or is
 * destroyed. Each rebuild starts from an empty record, so the order in which parts wake does not
 * decide which comes first.
 */
#include "engine/ui/ui_element_index.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vertical_layout_group.h"

namespace engine {
namespace {

template <class T>
void TakeFirst(Component& c, Ref<T>& slot) {
  // A filled slot stays, so of two masks the earlier component wins.
  if (slot != nullptr) return;
  if (auto* typed = dynamic_cast<T*>(&c)) slot = typed;
}

}  // namespace

void UIPart::Awake() { scene().System<UIElementIndex>().Refresh(gameObject()); }

void UIPart::OnDestroy() {
  if (auto* index = scene().FindSystem<UIElementIndex>()) index->Refresh(gameObject());
}

void UIElementIndex::Refresh(const GameObject& object) {
  UIElementParts parts;
  bool any = false;
  for (const auto& owned : object.components()) {
    Component& c = *owned;
    if (!c.IsAlive() || dynamic_cast<UIPart*>(&c) == nullptr) continue;  // a destroyed one is leaving
    any = true;
    TakeFirst(c, parts.rectTransform);
    TakeFirst(c, parts.mask);
    TakeFirst(c, parts.layout);
    TakeFirst(c, parts.button);
    TakeFirst(c, parts.canvas);
    if (auto* graphic = dynamic_cast<Graphic*>(&c)) parts.graphics.emplace_back(graphic);
  }
  if (any) {
    // Assigning in place keeps a pointer from Find usable, though its contents change; the erase
    // below invalidates it.
    parts_[&object] = std::move(parts);
  } else {
    parts_.erase(&object);
  }
}

}  // namespace engine
