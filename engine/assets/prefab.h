#pragma once
// A prefab (or scene) file, parsed and checked once: a tree of object templates whose
// components already know their registered type and fields. Instantiating one builds fresh
// objects from this tree; the file is never parsed again.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/load_context.h"
#include "engine/assets/prefab_ref.h"
#include "engine/assets/registry.h"
#include "engine/assets/scene_section.h"
#include "engine/core/math.h"

namespace engine {

class Assets;

// One component of an object template: its type and the listed fields with their values.
struct ComponentTemplate {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  bool hasEnabled = false;
  // On a prefab instance: changes the nested root's first component of this type (or adds one).
  bool overridesNested = false;
  std::vector<std::pair<const FieldInfo*, const Json*>> fields;
};

// One object of the tree. For an instance of another prefab (`"prefab": "prefabs/ball"`),
// `nested` is that prefab and the other values here override its root's only where `has*`.
struct ObjectTemplate {
  std::string name = "GameObject";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0.0f};
  Quat rotation = IdentityRotation();
  Vec3 scale{1.0f};
  bool hasName = false, hasTag = false, hasLayer = false, hasActive = false;
  bool hasPosition = false, hasRotation = false, hasScale = false;

  std::string path;  // from the file's root, for messages: "Stage1/Course/Box2"
  std::vector<ComponentTemplate> components;
  std::vector<ObjectTemplate> children;
  PrefabRef nested;
};

class Prefab {
 public:
  Prefab(Assets* assets, std::string resourcePath, std::string file) :
      assets_(assets), resourcePath_(std::move(resourcePath)), file_(std::move(file)) {}

  // The resource path ("prefabs/ball") and the file as messages name it.
  const std::string& path() const { return resourcePath_; }
  const std::string& file() const { return file_; }
  Assets* assets() const { return assets_; }

  // A prefab file has one root; a scene file ({"objects": [...]}) may have several.
  const std::vector<ObjectTemplate>& roots() const { return roots_; }
  const ObjectTemplate& root() const { return roots_.front(); }
  bool isScene() const { return isScene_; }
  // The whole parsed document (scene files keep their other sections, "physics" say, here).
  const Json& document() const { return document_; }
  // A scene file's other sections with their readers, in file order.
  const std::vector<std::pair<const SceneSectionReader*, const Json*>>& sections() const { return sections_; }

 private:
  friend class PrefabCompiler;
  Assets* assets_;
  std::string resourcePath_;
  std::string file_;
  Json document_;
  std::vector<ObjectTemplate> roots_;
  std::vector<std::pair<const SceneSectionReader*, const Json*>> sections_;
  bool isScene_ = false;
};

}  // namespace engine
