#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/texture_version.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/vertical_layout_group.h"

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
  const Canvas* c = parts != nullptr ? parts->canvas.Get() : nullptr;
  return c != nullptr && c->enabled();
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The notes, each one value without padding (see UIInputs).
struct CanvasNote {
  uint32_t drawn;
  int32_t screenWidth;
  int32_t screenHeight;
  Vec2 referenceResolution;
  CanvasScaleMode scaleMode;
  float matchWidthOrHeight;
  uint32_t unused = 0;
  uint64_t indexVersion;
  uint64_t textureVersions;
};
static_assert(sizeof(CanvasNote) == 48);

struct ChildNote {
  uint64_t id;
  uint32_t version;  // its pose, with its parents'
  uint32_t flags;    // kActive, kOwnCanvas
};
static_assert(sizeof(ChildNote) == 16);
constexpr uint32_t kActive = 1, kOwnCanvas = 2;

struct PartsNote {
  Vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, sizeDelta{0.0f};
  float spacing = 0.0f, paddingTop = 0.0f;
  Color tint{0.0f, 0.0f, 0.0f, 0.0f};
  uint32_t flags = 0;  // kRect, kMasked, kStacks, kTinted
  uint32_t graphics = 0;
};
static_assert(sizeof(PartsNote) == 64);
constexpr uint32_t kRect = 1, kMasked = 2, kStacks = 4, kTinted = 8;

}  // namespace

Canvas* Canvas::Of(const GameObject& element) {
  for (const Transform* t = &element.transform(); t != nullptr; t = t->parent()) {
    if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c != nullptr && c->enabled()) return c;
  }
  return nullptr;
}

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
  const float sx = static_cast<float>(std::max(screenWidth, 1)) / std::max(referenceResolution.x, 1.0f);
  const float sy = static_cast<float>(std::max(screenHeight, 1)) / std::max(referenceResolution.y, 1.0f);
  switch (scaleMode) {
    case CanvasScaleMode::Expand:
      return std::min(sx, sy);
    case CanvasScaleMode::Shrink:
      return std::max(sx, sy);
    case CanvasScaleMode::MatchWidthOrHeight: {
      // Between the two in log space, so that 0.5 treats doubling the width like doubling the height.
      const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      return std::exp2((1.0f - t) * std::log2(sx) + t * std::log2(sy));
    }
  }
  return std::min(sx, sy);
}

Vec2 Canvas::CanvasSize(int screenWidth, int screenHeight) const {
  const float scale = ScaleFactor(screenWidth, screenHeight);
  return Vec2(static_cast<float>(screenWidth), static_cast<float>(screenHeight)) / scale;
}

UIScreenMapping Canvas::Mapping(int screenWidth, int screenHeight) const {
  return {ScaleFactor(screenWidth, screenHeight), static_cast<float>(screenHeight)};
}

void Canvas::WalkNodes(int screenWidth, int screenHeight, UIInputs* inputs, void* context, NodeCallback callback) {
  const UIElementIndex& index = scene().System<UIElementIndex>();
  if (inputs != nullptr) keptIndexVersion_ = index.version();
  const bool drawn = inputs != nullptr ? NoteCanvas(screenWidth, screenHeight, index, *inputs) : isActiveAndEnabled();
  if (!drawn) return;
  const UIScreenMapping mapping = Mapping(screenWidth, screenHeight);
  const UIElementParts* parts = index.Find(gameObject());
  if (inputs != nullptr) {
    walkedParts_.push_back(parts);
    NoteParts(parts, *inputs);
  }
  const UINode root = CanvasRootNode(gameObject(), parts, CanvasSize(screenWidth, screenHeight), mapping);
  callback(context, root);
  WalkChildren(root, mapping, index, inputs, context, callback);
}

void Canvas::WalkChildren(const UINode& parent, const UIScreenMapping& mapping, const UIElementIndex& index, UIInputs* inputs,
                          void* context, NodeCallback callback) {
  UIChildPlacer placer(parent, mapping);
  const std::vector<Transform*>& children = parent.object->transform().children();
  if (inputs != nullptr) inputs->Note(children.size());
  for (Transform* child : children) {
    GameObject& object = child->gameObject();
    const bool active = object.activeInHierarchy();
    const UIElementParts* parts = active ? index.Find(object) : nullptr;
    const bool ownCanvas = StartsOwnCanvas(parts);
    if (inputs != nullptr) {
      if (active) walkedParts_.push_back(parts);
      NoteChild(object, parts, ownCanvas, *inputs);
    }
    if (!active || ownCanvas) continue;
    const UINode node = placer.Place(object, parts);
    callback(context, node);
    WalkChildren(node, mapping, index, inputs, context, callback);
  }
}

bool Canvas::NoteCanvas(int screenWidth, int screenHeight, const UIElementIndex& index, UIInputs& inputs) const {
  const bool drawn = isActiveAndEnabled();
  // Every element's parts stand while the index does; a glyph page that changed moves texts'
  // glyphs (taken before the walk: a page that changes during it is seen on the next frame).
  inputs.Note(CanvasNote{drawn, screenWidth, screenHeight, referenceResolution, scaleMode, matchWidthOrHeight, 0, index.version(),
                         TextureVersionsIssued()});
  return drawn;
}

void Canvas::NoteChild(const GameObject& child, const UIElementParts* parts, bool ownCanvas, UIInputs& inputs) {
  if (!child.activeInHierarchy()) {
    inputs.Note(ChildNote{child.id(), 0, 0});
    return;
  }
  inputs.Note(ChildNote{child.id(), child.transform().version(), kActive | (ownCanvas ? kOwnCanvas : 0)});
  if (!ownCanvas) NoteParts(parts, inputs);
}

void Canvas::NoteParts(const UIElementParts* parts, UIInputs& inputs) {
  if (parts == nullptr) return;
  PartsNote note;
  if (const RectTransform* rt = parts->rectTransform.Get()) {
    note.flags |= kRect;
    note.anchorMin = rt->anchorMin;
    note.anchorMax = rt->anchorMax;
    note.pivot = rt->pivot;
    note.sizeDelta = rt->sizeDelta;
  }
  if (const RectMask* mask = parts->mask.Get(); mask != nullptr && mask->enabled()) note.flags |= kMasked;
  if (const VerticalLayoutGroup* layout = parts->layout.Get(); layout != nullptr && layout->enabled()) {
    note.flags |= kStacks;
    note.spacing = layout->spacing;
    note.paddingTop = layout->paddingTop;
  }
  if (const Button* button = parts->button.Get(); button != nullptr && button->enabled()) {
    note.flags |= kTinted;
    note.tint = button->tint();
  }
  note.graphics = static_cast<uint32_t>(parts->graphics.size());
  inputs.Note(note);
  for (const Ref<Graphic>& ref : parts->graphics) {
    const Graphic* graphic = ref.Get();
    const bool drawn = graphic != nullptr && graphic->enabled();
    inputs.Note(static_cast<uint32_t>(drawn));
    if (drawn) graphic->NoteInputs(inputs);
  }
}

bool Canvas::KeptQuadsHold(int screenWidth, int screenHeight) {
  const UIElementIndex& index = scene().System<UIElementIndex>();
  // The parts found then are the parts Find would give now only while the index stands.
  if (!inputs_.hasKept() || index.version() != keptIndexVersion_) return false;
  inputs_.Start();
  // A canvas that drew nothing then found no parts: its record differs already.
  if (NoteCanvas(screenWidth, screenHeight, index, inputs_) && !walkedParts_.empty()) {
    size_t partsAt = 0;
    NoteParts(walkedParts_[partsAt++], inputs_);
    CheckChildren(transform(), partsAt);
  }
  return inputs_.SameAsKept();
}

void Canvas::CheckChildren(const Transform& parent, size_t& partsAt) {
  const std::vector<Transform*>& children = parent.children();
  inputs_.Note(children.size());
  for (Transform* child : children) {
    const GameObject& object = child->gameObject();
    // The parts in walk order: while the children noted so far are the ones walked then (their
    // ids are in the record), these are theirs. Past a difference they may be another's, which
    // the record shows anyway.
    const bool active = object.activeInHierarchy();
    const UIElementParts* parts = active && partsAt < walkedParts_.size() ? walkedParts_[partsAt++] : nullptr;
    const bool ownCanvas = StartsOwnCanvas(parts);
    NoteChild(object, parts, ownCanvas, inputs_);
    if (active && !ownCanvas) CheckChildren(*child, partsAt);
  }
}

bool Canvas::Resolve(const GameObject& element, UINode& out) const {
  const Screen& screen = scene().System<Screen>();
  return Resolve(element, screen.width(), screen.height(), out);
}

bool Canvas::Resolve(const GameObject& element, int screenWidth, int screenHeight, UINode& out) const {
  if (!isActiveAndEnabled() || !element.activeInHierarchy()) return false;
  const UIElementIndex& index = scene().System<UIElementIndex>();
  // The path from just below the canvas down to the element.
  std::vector<const GameObject*> path;
  for (const GameObject* o = &element; o != &gameObject(); o = &o->transform().parent()->gameObject()) {
    if (StartsOwnCanvas(index.Find(*o))) return false;
    path.push_back(o);
    if (o->transform().parent() == nullptr) return false;
  }
  const UIScreenMapping mapping = Mapping(screenWidth, screenHeight);
  UINode node = CanvasRootNode(gameObject(), index.Find(gameObject()), CanvasSize(screenWidth, screenHeight), mapping);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    // Siblings before it take their place first (a layout group stacks them).
    UIChildPlacer placer(node, mapping);
    UINode placed;
    for (Transform* sibling : node.object->transform().children()) {
      GameObject& object = sibling->gameObject();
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
  if (KeptQuadsHold(screenWidth, screenHeight)) {
    out.insert(out.end(), kept_.begin(), kept_.end());
    return;
  }
  const size_t first = out.size();
  inputs_.Start();
  walkedParts_.clear();
  DrawTree(screenWidth, screenHeight, &inputs_, out);
  inputs_.Keep();
  // Room for a few more (a number gaining digits) taken now, not in a later frame.
  const size_t count = out.size() - first;
  if (kept_.capacity() < count) kept_.reserve(count + 16);
  kept_.assign(out.begin() + static_cast<ptrdiff_t>(first), out.end());
}

void Canvas::CollectFreshUIQuads(int screenWidth, int screenHeight, std::vector<UIQuad>& out) {
  DrawTree(screenWidth, screenHeight, nullptr, out);
}

void Canvas::DrawTree(int screenWidth, int screenHeight, UIInputs* inputs, std::vector<UIQuad>& out) {
  auto draw = [&out](const UINode& node) {
    if (node.parts == nullptr) return;
    const Button* button = node.parts->button.Get();
    const bool tinted = button != nullptr && button->enabled();
    for (const Ref<Graphic>& ref : node.parts->graphics) {
      const Graphic* graphic = ref.Get();
      if (graphic == nullptr || !graphic->enabled()) continue;
      const size_t first = out.size();
      graphic->AppendQuads(node, out);
      // Quads wholly outside their clip rectangle (rows scrolled out of a list) are dropped.
      size_t kept = first;
      for (size_t i = first; i < out.size(); ++i) {
        if (!Overlaps(out[i].rect, out[i].clip)) continue;
        if (tinted) out[i].color = Multiply(out[i].color, button->tint());
        if (kept != i) out[kept] = out[i];  // moved up only behind a quad dropped
        ++kept;
      }
      out.resize(kept);
    }
  };
  WalkNodes(screenWidth, screenHeight, inputs, &draw, [](void* v, const UINode& node) { (*static_cast<decltype(draw)*>(v))(node); });
}

void Canvas::OnEnable() {
  scene().System<UIQuadSources>().Add(this);
  scene().System<UIEventSystem>();
}

void Canvas::OnDisable() {
  if (auto* sources = scene().FindSystem<UIQuadSources>()) sources->Remove(this);
}

}  // namespace engine
