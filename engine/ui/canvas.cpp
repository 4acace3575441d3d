/*
 * Lays out a canvas's element tree for a screen size and turns it into quads. Its walks start from
 * the same mapping and root node and place children level by level through a UIChildPlacer:
 * WalkNodes hands each node to a callback, CollectUIQuads appends what can show, and Resolve
 * follows the one path down to a given element. Nodes are worked out anew on each call, and a
 * subtree under another enabled canvas is left out of all three. Enabling and disabling the canvas
 * adds it to and removes it from the scene's UIQuadSources.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

ENGINE_REGISTER_ENUM(CanvasScaleMode, {"Expand", CanvasScaleMode::Expand}, {"Shrink", CanvasScaleMode::Shrink},
                     {"MatchWidthOrHeight", CanvasScaleMode::MatchWidthOrHeight});

ENGINE_REGISTER_COMPONENT(Canvas) {
  type.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("scaleMode", &Canvas::scaleMode)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

namespace {

// A nested canvas draws its subtree itself.
bool StartsOwnCanvas(const UIElementParts* parts) {
  // A disabled nested canvas does not count, so its subtree is drawn by the canvas above it.
  const Canvas* c = parts != nullptr ? parts->canvas.Get() : nullptr;
  return c != nullptr && c->enabled();
}

// Alpha is multiplied too, so a tint with alpha 0.5 halves a quad's opacity.
Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Places the active children of `parent` that this canvas draws, in sibling order, and visits each.
template <class Visit>
void ForEachChild(const UINode& parent, const UIScreenMapping& mapping, const UIElementIndex& index, Visit&& visit) {
  // One placer serves all the siblings, because a place can depend on those before it. Children
  // skipped below never reach it and so take up no room in a layout.
  UIChildPlacer placer(parent, mapping);
  for (Transform* child : parent.object->transform().children()) {
    GameObject& object = child->gameObject();
    if (!object.activeInHierarchy()) continue;
    const UIElementParts* parts = index.Find(object);
    if (StartsOwnCanvas(parts)) continue;
    visit(placer.Place(object, parts));
  }
}

}  // namespace

Canvas* Canvas::Of(const GameObject& element) {
  // Starts at the element itself, so an object that carries an enabled canvas belongs to that one,
  // not to the one above.
  for (const Transform* t = &element.transform(); t != nullptr; t = t->parent()) {
    if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c != nullptr && c->enabled()) return c;
  }
  return nullptr;
}

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
  // The lower bounds keep the scale above zero, so the logarithms below and the division in
  // CanvasSize stay finite for an empty screen or reference.
  const float sx = static_cast<float>(std::max(screenWidth, 1)) / std::max(referenceResolution.x, 1.0f);
  const float sy = static_cast<float>(std::max(screenHeight, 1)) / std::max(referenceResolution.y, 1.0f);
  // With a 1080 x 1920 reference on a 1440 x 1920 screen, sx is 1.33 and sy is 1. Expand takes 1
  // and gives a canvas of 1440 x 1920; Shrink takes 1.33 and gives 1080 x 1440.
  switch (scaleMode) {
    case CanvasScaleMode::Expand:
      return std::min(sx, sy);
    case CanvasScaleMode::Shrink:
      return std::max(sx, sy);
    case CanvasScaleMode::MatchWidthOrHeight: {
      // Between the two in log space, so that 0.5 treats doubling the width like doubling the height.
      const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // With sx 2, sy 0.5 and t 0.5 the logarithms 1 and -1 cancel and the scale is 1, where a
      // plain average would give 1.25.
      return std::exp2((1.0f - t) * std::log2(sx) + t * std::log2(sy));
    }
  }
  // Reached only when scaleMode holds none of the named values; it then acts as Expand.
  return std::min(sx, sy);
}

Vec2 Canvas::CanvasSize(int screenWidth, int screenHeight) const {
  const float scale = ScaleFactor(screenWidth, screenHeight);
  return Vec2(static_cast<float>(screenWidth), static_cast<float>(screenHeight)) / scale;
}

UIScreenMapping Canvas::Mapping(int screenWidth, int screenHeight) const {
  return {ScaleFactor(screenWidth, screenHeight), static_cast<float>(screenHeight)};
}

UINode Canvas::RootNode(const UIElementIndex& index, const UIScreenMapping& mapping, int screenWidth, int screenHeight) const {
  return CanvasRootNode(gameObject(), index.Find(gameObject()), CanvasSize(screenWidth, screenHeight), mapping);
}

void Canvas::WalkNodes(int screenWidth, int screenHeight, void* context, NodeCallback callback) {
  if (!isActiveAndEnabled()) return;
  const UIElementIndex& index = scene().System<UIElementIndex>();
  const UIScreenMapping mapping = Mapping(screenWidth, screenHeight);
  const UINode root = RootNode(index, mapping, screenWidth, screenHeight);
  // Parent before children, which is what makes the walk run back to front.
  callback(context, root);
  WalkChildren(root, mapping, index, context, callback);
}

void Canvas::WalkChildren(const UINode& parent, const UIScreenMapping& mapping, const UIElementIndex& index, void* context,
                          NodeCallback callback) {
  ForEachChild(parent, mapping, index, [&](const UINode& node) {
    callback(context, node);
    WalkChildren(node, mapping, index, context, callback);
  });
}

bool Canvas::Resolve(const GameObject& element, UINode& out) const {
  const Screen& screen = scene().System<Screen>();
  return Resolve(element, screen.width(), screen.height(), out);
}

bool Canvas::Resolve(const GameObject& element, int screenWidth, int screenHeight, UINode& out) const {
  // On every false return `out` is left as it was. For the canvas's own object the path stays
  // empty and the root node is the answer.
  if (!isActiveAndEnabled() || !element.activeInHierarchy()) return false;
  const UIElementIndex& index = scene().System<UIElementIndex>();
  // The path from just below the canvas down to the element.
  std::vector<const GameObject*> path;
  for (const GameObject* o = &element; o != &gameObject(); o = &o->transform().parent()->gameObject()) {
    if (StartsOwnCanvas(index.Find(*o))) return false;
    path.push_back(o);
    // The top of the tree was reached without meeting this canvas. This has to come before the
    // loop's step, which follows the parent pointer.
    if (o->transform().parent() == nullptr) return false;
  }
  const UIScreenMapping mapping = Mapping(screenWidth, screenHeight);
  UINode node = RootNode(index, mapping, screenWidth, screenHeight);
  // The path was gathered from the element upwards, so it is read in reverse: for a label in a
  // panel it holds label, panel, and the panel is placed first.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    // Siblings before it take their place first (a layout group stacks them).
    UIChildPlacer placer(node, mapping);
    UINode placed;
    for (Transform* sibling : node.object->transform().children()) {
      GameObject& object = sibling->gameObject();
      // These two skips must match those in ForEachChild, or an element would resolve to a
      // different place than the one it is drawn at.
      if (!object.activeInHierarchy()) continue;
      const UIElementParts* parts = index.Find(object);
      if (StartsOwnCanvas(parts)) continue;
      placed = placer.Place(object, parts);
      if (&object == *it) break;
    }
    node = placed;
  }
  out = node;
  return true;
}

void Canvas::CollectUIQuads(int screenWidth, int screenHeight, std::vector<UIQuad>& out) {
  if (!isActiveAndEnabled()) return;
  const UIElementIndex& index = scene().System<UIElementIndex>();
  const UIScreenMapping mapping = Mapping(screenWidth, screenHeight);
  const UINode root = RootNode(index, mapping, screenWidth, screenHeight);
  AppendNodeQuads(root, out);
  CollectChildQuads(root, mapping, index, out);
}

void Canvas::CollectChildQuads(const UINode& parent, const UIScreenMapping& mapping, const UIElementIndex& index,
                               std::vector<UIQuad>& out) {
  // Under a mask that covers nothing no quad can show (a quad is drawn only inside its clip).
  if (IsEmpty(parent.childClip)) return;
  // WalkChildren has no such cut-off: it still visits nodes whose clip is empty.
  ForEachChild(parent, mapping, index, [&](const UINode& node) {
    AppendNodeQuads(node, out);
    CollectChildQuads(node, mapping, index, out);
  });
}

void Canvas::AppendNodeQuads(const UINode& node, std::vector<UIQuad>& out) {
  // Tests only the node's own clip; its children are judged by childClip in CollectChildQuads, so
  // they may still draw.
  if (node.parts == nullptr || node.parts->graphics.empty() || IsEmpty(node.clip)) return;
  const Button* button = node.parts->button.Get();
  const bool tinted = button != nullptr && button->enabled();
  for (const Ref<Graphic>& ref : node.parts->graphics) {
    const Graphic* graphic = ref.Get();
    if (graphic == nullptr || !graphic->enabled()) continue;
    // The quads before this index belong to earlier graphics and must not be touched by the
    // filter.
    const size_t first = out.size();
    graphic->AppendQuads(node, out);
    // Quads wholly outside their clip rectangle (rows scrolled out of a list), or clipped to
    // nothing, are dropped.
    size_t kept = first;
    // If a graphic added quads 10 to 14 and 11 falls outside its clip, 12 to 14 move down to 11 to
    // 13 and the list is cut to 14. Their order stays, as later quads lie in front.
    for (size_t i = first; i < out.size(); ++i) {
      if (IsEmpty(out[i].clip) || !Overlaps(out[i].rect, out[i].clip)) continue;
      if (tinted) out[i].color = Multiply(out[i].color, button->tint());
      if (kept != i) out[kept] = out[i];  // moved up only behind a quad dropped
      ++kept;
    }
    out.resize(kept);
  }
}

void Canvas::OnEnable() {
  scene().System<UIQuadSources>().Add(this);
  scene().System<UIEventSystem>();
}

void Canvas::OnDisable() {
  // The lookup may find no such system, and then there is no list to leave.
  if (auto* sources = scene().FindSystem<UIQuadSources>()) sources->Remove(this);
}

}  // namespace engine
