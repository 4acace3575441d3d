#pragma once
// Turns a parsed prefab or scene document into its checked template tree (engine/assets/prefab.h).
// Internal to engine/assets: Assets::LoadPrefab is the way in.

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/prefab.h"

namespace engine {

class Assets;

class PrefabCompiler {
 public:
  PrefabCompiler(Assets& assets, std::string resourcePath);
  // A file outside the asset folder: `file` names it in messages; its references still resolve
  // against the asset folder.
  PrefabCompiler(Assets& assets, std::string resourcePath, std::string file);

  // AssetError when the document is neither a prefab nor a scene. Every other fault (a shape
  // error, an unknown component or field, a nested prefab that is missing, bad or nests this one)
  // goes to errors(), leaving that part out of the template, so a check build can still look for
  // the faults in field values.
  std::shared_ptr<Prefab> Compile(Json document);
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  void CompileRoot(const Json& j, ObjectTemplate& out);
  void CompileObject(const Json& j, const std::string& parentPath, ObjectTemplate& out);
  void CompileTransform(const Json& j, ObjectTemplate& out);
  void CompileComponent(const Json& j, size_t index, bool overridesNested, ComponentTemplate& out);

  Assets& assets_;
  std::shared_ptr<Prefab> prefab_;
  LoadContext ctx_;
  std::vector<std::string> errors_;
};

}  // namespace engine
