#include "engine/assets/instantiate.h"

#include <algorithm>
#include <span>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// What references of a file resolve against: one root (a prefab) or a scene file's roots.
struct Scope {
  GameObject* root = nullptr;
  bool sceneRoots = false;
};

// Builds objects in a first pass and reads fields in a second, once every object and component
// of the tree exists, so a reference may point anywhere in its file.
class Builder {
 public:
  Builder(Scene& scene, const Prefab& prefab) : scene_(scene), ctx_(prefab.assets()) { ctx_.SetErrorList(&errors_); }

  GameObject& BuildRoot(const ObjectTemplate& t, Transform* parent, const Prefab& file, bool sceneRoot) {
    return Build(t, nullptr, parent, file, sceneRoot ? Scope{nullptr, true} : Scope{}, true);
  }

  void ReadFields() {
    for (const FieldJob& job : jobs_) {
      ctx_.SetFile(job.file);
      ctx_.SetObjectPath(job.objectPath);
      if (job.scope.sceneRoots) {
        ctx_.SetRoots(roots_);
      } else {
        ctx_.SetRoot(job.scope.root);
      }
      LoadContext::FieldScope inType(ctx_, job.component->type->name());
      for (const auto& [field, value] : job.component->fields) {
        ctx_.Recover([&, field = field, value = value] {
          LoadContext::FieldScope inField(ctx_, field->name);
          field->read(*value, job.object, ctx_);
        });
      }
    }
    LoadContext::ThrowCollected(errors_);
  }

  // Destroys everything built so far (before any Awake: the build is still open).
  void DestroyBuilt() {
    for (GameObject* root : roots_) scene_.Destroy(*root);
    roots_.clear();
  }

  const std::vector<GameObject*>& roots() const { return roots_; }
  LoadContext& context() { return ctx_; }

 private:
  struct FieldJob {
    void* object;
    const ComponentTemplate* component;
    const std::string* file;
    const std::string* objectPath;
    Scope scope;
  };

  // `over` is the prefab-instance node of an outer file whose values replace the root's.
  GameObject& Build(const ObjectTemplate& t, const ObjectTemplate* over, Transform* parent, const Prefab& file,
                    Scope scope, bool isRoot) {
    if (t.nested) {
      const Prefab& inner = *t.nested;
      GameObject& object = Build(inner.root(), &t, parent, inner, Scope{}, isRoot);
      // The instance node's own components and children belong to the outer file.
      AddComponents(object, t, file, scope);
      if (over == nullptr) object.CloseBlock();
      for (const ObjectTemplate& child : t.children) Build(child, nullptr, &object.transform(), file, scope, false);
      return object;
    }
    auto pick = [&t, over](bool ObjectTemplate::*has, auto ObjectTemplate::*value) -> const auto& {
      return over != nullptr && over->*has ? over->*value : t.*value;
    };
    GameObject& object = scene_.CreateGameObject(pick(&ObjectTemplate::hasName, &ObjectTemplate::name), parent, BlockFor(t, over));
    if (isRoot) roots_.push_back(&object);  // from here on a failure takes it down again
    if (scope.root == nullptr && !scope.sceneRoots) scope.root = &object;

    object.SetTag(pick(&ObjectTemplate::hasTag, &ObjectTemplate::tag));
    object.SetLayer(pick(&ObjectTemplate::hasLayer, &ObjectTemplate::layer));
    // Before the components: an inactive object's components wait for their activation.
    object.SetActive(pick(&ObjectTemplate::hasActive, &ObjectTemplate::active));
    Transform& transform = object.transform();
    transform.SetLocalPosition(pick(&ObjectTemplate::hasPosition, &ObjectTemplate::position));
    transform.SetLocalRotation(pick(&ObjectTemplate::hasRotation, &ObjectTemplate::rotation));
    transform.SetLocalScale(pick(&ObjectTemplate::hasScale, &ObjectTemplate::scale));

    AddComponents(object, t, file, scope);
    if (over == nullptr) object.CloseBlock();  // else the instance node's components follow
    for (const ObjectTemplate& child : t.children) Build(child, nullptr, &transform, file, scope, false);
    return object;
  }

  // One block for the object and the components it will get: those of `t`, and those an
  // instance node `over` adds (its changes to components `t` has take no room).
  static ObjectBlock BlockFor(const ObjectTemplate& t, const ObjectTemplate* over) {
    const auto adds = [&t](const ComponentTemplate& c) {
      if (c.type == nullptr) return false;
      if (!c.overridesNested) return true;
      return std::none_of(t.components.begin(), t.components.end(), [&c](const ComponentTemplate& own) { return own.type == c.type; });
    };
    const auto each = [&](auto&& fn) {
      for (const ComponentTemplate& c : t.components) {
        if (c.type != nullptr) fn(*c.type);
      }
      if (over == nullptr) return;
      for (const ComponentTemplate& c : over->components) {
        if (adds(c)) fn(*c.type);
      }
    };
    size_t count = 0;
    each([&count](const TypeInfo&) { ++count; });
    ObjectBlock block(count);
    each([&block](const TypeInfo& type) { block.Add(type.size(), type.align()); });
    return block;
  }

  void AddComponents(GameObject& object, const ObjectTemplate& t, const Prefab& file, Scope scope) {
    object.ReserveComponents(t.components.size());
    for (const ComponentTemplate& c : t.components) {
      if (c.type == nullptr) continue;  // a component whose type could not be read (its error is kept)
      void* typed = nullptr;
      Component* component = nullptr;
      if (c.overridesNested) {
        for (Component* existing : object.components()) {
          if ((typed = c.type->Cast(*existing)) != nullptr) {
            component = existing;
            break;
          }
        }
      }
      if (component == nullptr) {
        ComponentInstance added = c.type->AddTo(object);
        component = &added.component;
        typed = added.object;
      }
      if (c.hasEnabled) component->SetEnabled(c.enabled);
      if (!c.fields.empty()) jobs_.push_back({typed, &c, &file.file(), &t.path, scope});
    }
  }

  Scene& scene_;
  LoadContext ctx_;
  std::vector<GameObject*> roots_;
  std::vector<FieldJob> jobs_;
  std::vector<std::string> errors_;
};

enum class Outcome { Keep, Discard };

// Runs `build` and reads the fields inside the scene's build. On any failure, or when the build
// is only a check, what was built is destroyed before the build closes, so nothing woke.
template <class BuildFn>
void Guarded(Scene& scene, Builder& builder, Outcome outcome, BuildFn&& build) {
  scene.BeginBuild();
  try {
    build();
    builder.ReadFields();
  } catch (...) {
    builder.DestroyBuilt();
    scene.EndBuild();
    throw;
  }
  if (outcome == Outcome::Discard) builder.DestroyBuilt();
  scene.EndBuild();
}

const Prefab& SingleRoot(const PrefabRef& prefab) {
  if (!prefab) throw AssetError("cannot instantiate an empty prefab reference");
  if (prefab->roots().size() != 1) {
    throw AssetError(prefab->file() + ": a scene of " + std::to_string(prefab->roots().size()) +
                     " objects cannot be instantiated as a prefab");
  }
  return *prefab;
}

GameObject& InstantiateOne(Scene& scene, const PrefabRef& prefab, Transform* parent, const Vec3* position,
                           const Quat* rotation) {
  const Prefab& p = SingleRoot(prefab);
  Builder builder(scene, p);
  GameObject* root = nullptr;
  Guarded(scene, builder, Outcome::Keep, [&] {
    root = &builder.BuildRoot(p.root(), parent, p, false);
    if (position != nullptr) root->transform().SetPositionAndRotation(*position, *rotation);
  });
  return *root;
}

// A scene file's sections, then every root.
std::vector<GameObject*> BuildFile(Scene& scene, const Prefab& prefab, Outcome outcome) {
  Builder builder(scene, prefab);
  Guarded(scene, builder, outcome, [&] {
    LoadContext& ctx = builder.context();
    ctx.SetFile(&prefab.file());
    ctx.SetObjectPath(nullptr);
    for (const auto& [reader, section] : prefab.sections()) (*reader)(scene, *section, ctx);
    for (const ObjectTemplate& root : prefab.roots()) builder.BuildRoot(root, nullptr, prefab, prefab.isScene());
  });
  return builder.roots();
}

}  // namespace

GameObject& Instantiate(Scene& scene, const PrefabRef& prefab, const Vec3& position, const Quat& rotation, Transform* parent) {
  return InstantiateOne(scene, prefab, parent, &position, &rotation);
}

GameObject& Instantiate(Scene& scene, const PrefabRef& prefab, Transform* parent) {
  return InstantiateOne(scene, prefab, parent, nullptr, nullptr);
}

std::vector<GameObject*> BuildAll(Scene& scene, const Prefab& prefab) { return BuildFile(scene, prefab, Outcome::Keep); }

void TryBuild(const Prefab& prefab) {
  Scene scratch;
  BuildFile(scratch, prefab, Outcome::Discard);
}

}  // namespace engine
