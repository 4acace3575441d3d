#pragma once
// The game's asset folder and everything loaded from it, by resource path:
//   "prefabs/ball"            -> <root>/prefabs/ball.json  (a prefab: LoadPrefab, Instantiate)
//   "scene"                   -> <root>/scene.json         (a scene: LoadScene)
//   "Scriptable/RankingData"  -> <root>/Scriptable/RankingData.json  (data: LoadJson, Load<T>)
// Files are parsed once and cached. Every error is an AssetError naming the file. An Assets must
// outlive the instantiation of its prefabs (they read asset references through it).

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/load_context.h"
#include "engine/assets/prefab_ref.h"
#include "engine/assets/registry.h"

namespace engine {

class Scene;
class GameObject;

class Assets {
 public:
  explicit Assets(std::filesystem::path root);
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;

  // The asset folder: `explicitRoot` when given (--assets-dir), else the first of <exe dir>/assets
  // (a build tree links it there), <exe dir>/../assets, <exe dir>/../share/tumbix (an installed
  // copy) and, further up from the executable, an "assets" folder holding settings.json (the
  // source tree's). AssetError when there is none.
  static std::filesystem::path FindRoot(const std::filesystem::path& explicitRoot = {});

  // The process's store, found with FindRoot() on first use unless SetDefaultRoot came first.
  // The instance stays the same for the whole run (prefabs keep a pointer to it).
  static Assets& Default();
  static void SetDefaultRoot(const std::filesystem::path& root);

  const std::filesystem::path& root() const { return root_; }

  // The file of a resource path; ".json" is added when the path has no extension. Paths are
  // relative to the root and may not leave it. AssetError for a bad path; the file may be missing.
  std::filesystem::path Resolve(std::string_view resourcePath) const;
  bool Exists(std::string_view resourcePath) const;
  // How messages name a file: "<root>/<resource path>.json".
  std::string DisplayName(std::string_view resourcePath) const;

  // A data asset, parsed once (the reference stays valid until ClearCache). AssetError when
  // missing or not valid JSON.
  const Json& LoadJson(std::string_view resourcePath);
  // A data asset read as a registered record (or any type with a FieldCodec).
  template <class T>
  T Load(std::string_view resourcePath) {
    const Json& j = LoadJson(resourcePath);
    std::string file = DisplayName(resourcePath);
    LoadContext ctx(this);
    ctx.SetFile(&file);
    T value{};
    ReadValue(j, value, ctx);
    return value;
  }

  // A prefab or scene file, parsed and fully checked once (every component, field and reference
  // is tried on a scratch build), then cached.
  PrefabRef LoadPrefab(std::string_view resourcePath);
  // A prefab file given by its path (a stage file named on the command line), anywhere on disk;
  // the assets it names resolve in the asset folder. Checked and cached like LoadPrefab.
  PrefabRef LoadPrefabFile(const std::filesystem::path& file);
  // A prefab given as text, checked like a file named `name` (for messages), and not cached
  // (the fuzz tests feed it every text they make up).
  PrefabRef LoadPrefabText(std::string_view text, const std::string& name);

  // Builds every object of a scene file into `scene` (a prefab file works too) and returns the
  // roots. On failure nothing of the file stays in the scene.
  std::vector<GameObject*> LoadScene(Scene& scene, std::string_view resourcePath);

  // Forgets every cached file (already handed out PrefabRefs stay valid).
  void ClearCache();

 private:
  friend class PrefabCompiler;
  std::string Normalise(std::string_view resourcePath) const;
  Json ReadFile(std::string_view resourcePath) const;
  PrefabRef CompileAndCheck(const std::string& key, const std::string& resourcePath, const std::string& file, Json document);

  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<const Json>, std::less<>> json_;
  std::map<std::string, PrefabRef, std::less<>> prefabs_;
  std::set<std::string, std::less<>> compiling_;  // prefabs being parsed, to catch nesting loops
};

// Builds `scene`'s objects of a scene file through Assets::Default().
std::vector<GameObject*> LoadScene(Scene& scene, std::string_view resourcePath);

}  // namespace engine
