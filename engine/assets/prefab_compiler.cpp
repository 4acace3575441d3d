/*
 * Compiles a parsed JSON document into a Prefab's tree of object templates, resolving nested
 * prefabs, component types and field names on the way but leaving component field values unread.
 * Compile stores the document first, then walks sections and roots, and CompileObject recurses
 * through the children. Templates and the load context hold pointers into the Prefab, so the
 * document and the sized vectors must stay put once compiling starts. A fault thrown inside a
 * Recover is listed in errors_ while neighbouring parts go on; one outside ends the enclosing
 * part.
 */
#include "engine/assets/prefab_compiler.h"

#include <algorithm>
#include <initializer_list>

#include "engine/assets/assets.h"

namespace engine {
namespace {

// Layers run from 0 to 31; the message in CompileObject spells out the 31, so change both
// together.
constexpr int kLayerCount = 32;

// Keys an object may have; anything else is a typo the author wants to hear about.
void CheckKeys(const Json& j, std::initializer_list<std::string_view> allowed, const char* what, LoadContext& ctx) {
  for (const auto& [key, value] : j.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      // One Recover per key, so a first unknown key does not hide a second.
      ctx.Recover([&, &key = key] {
        LoadContext::FieldScope at(ctx, key);
        ctx.Fail(std::string("unknown key of ") + what);
      });
    }
  }
}

}  // namespace

// The path is copied rather than moved, since DisplayName reads it in the same call and argument
// order is unspecified.
PrefabCompiler::PrefabCompiler(Assets& assets, std::string resourcePath) :
    PrefabCompiler(assets, resourcePath, assets.DisplayName(resourcePath)) {}

PrefabCompiler::PrefabCompiler(Assets& assets, std::string resourcePath, std::string file) :
    assets_(assets),
    prefab_(std::make_shared<Prefab>(&assets, std::move(resourcePath), std::move(file))),
    ctx_(&assets) {
  ctx_.SetFile(&prefab_->file_);
  ctx_.SetErrorList(&errors_);
}

std::shared_ptr<Prefab> PrefabCompiler::Compile(Json document) {
  // Moved in before anything is read: sections and component fields keep pointers to values of
  // this very document.
  prefab_->document_ = std::move(document);
  const Json& doc = prefab_->document_;
  if (!doc.is_object()) ctx_.FailExpected("an object (a prefab) or {\"objects\": [...]} (a scene)", doc);
  auto objects = doc.find("objects");
  if (objects == doc.end()) {
    prefab_->roots_.resize(1);
    ctx_.Recover([&] { CompileRoot(doc, prefab_->roots_.front()); });
    return prefab_;
  }
  prefab_->isScene_ = true;
  for (const auto& [key, value] : doc.items()) {
    if (key == "objects") continue;
    const SceneSectionReader* reader = FindSceneSection(key);
    ctx_.Recover([&, &key = key, &value = value] {
      LoadContext::FieldScope at(ctx_, key);
      if (reader == nullptr) ctx_.Fail("unknown scene section");
      prefab_->sections_.emplace_back(reader, &value);
    });
  }
  // Thrown outside any Recover, so this leaves Compile as an exception instead of joining errors_.
  if (!objects->is_array()) {
    LoadContext::FieldScope at(ctx_, "objects");
    ctx_.FailExpected("a list of objects", *objects);
  }
  prefab_->roots_.resize(objects->size());
  for (size_t i = 0; i < objects->size(); ++i) {
    ctx_.Recover([&] { CompileObject((*objects)[i], std::string(), prefab_->roots_[i]); });
  }
  return prefab_;
}

void PrefabCompiler::CompileRoot(const Json& j, ObjectTemplate& out) {
  // An unnamed prefab root is named after its file, as clones are.
  std::string_view path = prefab_->path();
  // "prefabs/ball" gives "ball"; a path without a slash is used whole. A nested prefab's name or a
  // "name" key replaces it later.
  size_t slash = path.rfind('/');
  out.name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  CompileObject(j, std::string(), out);
}

void PrefabCompiler::CompileObject(const Json& j, const std::string& parentPath, ObjectTemplate& out) {
  // Until the name is known, faults are reported under the parent; null clears the path a previous
  // root left behind.
  ctx_.SetObjectPath(parentPath.empty() ? nullptr : &parentPath);
  if (!j.is_object()) ctx_.FailExpected("an object", j);
  auto has = [&j](const char* key) { return j.contains(key); };

  if (auto prefab = j.find("prefab"); prefab != j.end()) {
    LoadContext::FieldScope at(ctx_, "prefab");
    if (!prefab->is_string()) ctx_.FailExpected("a resource path", *prefab);
    try {
      out.nested = assets_.LoadPrefab(prefab->get_ref<const std::string&>());
    } catch (const AssetError& e) {
      // Thrown again with this file and the "prefab" field in front, so the message tells which
      // file asked for the nested one.
      ctx_.Fail(e.what());
    }
    if (out.nested->roots().size() != 1) ctx_.Fail("a scene of several objects cannot be nested");
    // Needed for the path below; hasName stays false unless the instance gives a name, so this is
    // not an override.
    out.name = out.nested->root().name;
  }

  out.hasName = has("name");
  if (out.hasName) {
    LoadContext::FieldScope at(ctx_, "name");
    ReadValue(j["name"], out.name, ctx_);
  }
  out.path = parentPath.empty() ? out.name : parentPath + "/" + out.name;
  ctx_.SetObjectPath(&out.path);
  CheckKeys(j, {"name", "tag", "layer", "active", "transform", "components", "children", "prefab"}, "an object", ctx_);

  if ((out.hasTag = has("tag"))) {
    ctx_.Recover([&] {
      LoadContext::FieldScope at(ctx_, "tag");
      ReadValue(j["tag"], out.tag, ctx_);
    });
  }
  if ((out.hasLayer = has("layer"))) {
    ctx_.Recover([&] {
      LoadContext::FieldScope at(ctx_, "layer");
      ReadValue(j["layer"], out.layer, ctx_);
      if (out.layer < 0 || out.layer >= kLayerCount) ctx_.FailExpected("a layer from 0 to 31", j["layer"]);
    });
  }
  if ((out.hasActive = has("active"))) {
    ctx_.Recover([&] {
      LoadContext::FieldScope at(ctx_, "active");
      ReadValue(j["active"], out.active, ctx_);
    });
  }
  if (has("transform")) ctx_.Recover([&] { CompileTransform(j["transform"], out); });

  if (auto components = j.find("components"); components != j.end()) {
    if (!components->is_array()) {
      LoadContext::FieldScope at(ctx_, "components");
      ctx_.FailExpected("a list of components", *components);
    }
    // A component whose type cannot be read leaves its slot with a null type, which the builder
    // skips.
    out.components.resize(components->size());
    for (size_t i = 0; i < components->size(); ++i) {
      ctx_.Recover([&] { CompileComponent((*components)[i], i, static_cast<bool>(out.nested), out.components[i]); });
    }
  }
  if (auto children = j.find("children"); children != j.end()) {
    if (!children->is_array()) {
      LoadContext::FieldScope at(ctx_, "children");
      ctx_.FailExpected("a list of objects", *children);
    }
    out.children.resize(children->size());  // in place from here on: paths stay where they are
    for (size_t i = 0; i < children->size(); ++i) {
      ctx_.Recover([&] { CompileObject((*children)[i], out.path, out.children[i]); });
    }
    // The recursion left the context pointing at a descendant's path.
    ctx_.SetObjectPath(&out.path);
  }
}

void PrefabCompiler::CompileTransform(const Json& j, ObjectTemplate& out) {
  LoadContext::FieldScope at(ctx_, "transform");
  if (!j.is_object()) ctx_.FailExpected("an object", j);
  CheckKeys(j, {"position", "rotation", "scale"}, "a transform", ctx_);
  // The three values share the caller's one Recover: a bad position also leaves rotation and scale
  // unread, with their flags false.
  if ((out.hasPosition = j.contains("position"))) {
    LoadContext::FieldScope field(ctx_, "position");
    ReadValue(j["position"], out.position, ctx_);
  }
  if ((out.hasRotation = j.contains("rotation"))) {
    LoadContext::FieldScope field(ctx_, "rotation");
    ReadValue(j["rotation"], out.rotation, ctx_);  // Euler degrees
  }
  if ((out.hasScale = j.contains("scale"))) {
    LoadContext::FieldScope field(ctx_, "scale");
    ReadValue(j["scale"], out.scale, ctx_);
  }
}

void PrefabCompiler::CompileComponent(const Json& j, size_t index, bool overridesNested, ComponentTemplate& out) {
  {
    // Until its type is known a component is named by its place: "components[2]".
    LoadContext::FieldScope inList(ctx_, "components");
    LoadContext::FieldScope atIndex(ctx_, index);
    if (!j.is_object()) ctx_.FailExpected("a component object", j);
    auto typeName = j.find("type");
    if (typeName == j.end() || !typeName->is_string()) ctx_.Fail("a component needs a \"type\" name");
    const std::string& name = typeName->get_ref<const std::string&>();
    out.type = TypeRegistry::Instance().FindComponent(name);
    if (out.type == nullptr) ctx_.Fail("unknown component type \"" + name + "\"");
  }
  out.overridesNested = overridesNested;
  LoadContext::FieldScope inType(ctx_, out.type->name());
  for (const auto& [key, value] : j.items()) {
    if (key == "type") continue;
    ctx_.Recover([&, &key = key, &value = value] {
      LoadContext::FieldScope inField(ctx_, key);
      // Taken before the field lookup, so a type's own field of this name cannot be reached from a
      // file.
      if (key == "enabled") {
        out.hasEnabled = true;
        ReadValue(value, out.enabled, ctx_);
        return;
      }
      const FieldInfo* field = out.type->FindField(key);
      if (field == nullptr) ctx_.Fail("unknown field");
      // Only a pointer is kept; the value is converted when an object is built, so a wrong value
      // type surfaces there.
      out.fields.emplace_back(field, &value);
    });
  }
}

}  // namespace engine
