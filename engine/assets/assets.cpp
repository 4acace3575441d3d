/*
 * Finds the asset folder, turns resource paths into files under it, and parses, checks and caches
 * what they hold. Normalise makes one key per file, which both caches and the set of prefabs in
 * progress share. Data files go through LoadJson; prefabs and scenes go through CompileAndCheck,
 * which caches a prefab only provisionally until a trial build has passed. Loading can nest,
 * because a prefab field read during that trial build calls LoadPrefab again.
 */
#include "engine/assets/assets.h"

#include <fstream>
#include <sstream>

#include "engine/assets/instantiate.h"
#include "engine/assets/prefab_compiler.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

std::filesystem::path ExecutableDir() {
  // Where /proc/self/exe cannot be read, the current directory stands in for the executable's.
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path() : exe.parent_path();
}

bool IsAssetFolder(const std::filesystem::path& dir) {
  // The error_code overload makes an unreadable or missing folder a plain false instead of an
  // exception.
  std::error_code error;
  return std::filesystem::is_regular_file(dir / "settings.json", error);
}

// The slot is empty until Default or SetDefaultRoot fills it; both go through here, so they share
// one store.
std::unique_ptr<Assets>& DefaultSlot() {
  static std::unique_ptr<Assets> assets;
  return assets;
}

}  // namespace

Assets::Assets(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path Assets::FindRoot(const std::filesystem::path& explicitRoot) {
  std::error_code error;
  if (!explicitRoot.empty()) {
    // A folder asked for by name is never replaced by a search: if it is missing, that is an
    // error.
    if (!std::filesystem::is_directory(explicitRoot, error)) {
      throw AssetError(explicitRoot.string() + ": the asset folder does not exist");
    }
    return explicitRoot;
  }
  std::filesystem::path exeDir = ExecutableDir();
  // These two need only be directories; the places tried after them must also hold settings.json.
  for (const std::filesystem::path& candidate : {exeDir / "assets", exeDir.parent_path() / "assets"}) {
    if (std::filesystem::is_directory(candidate, error)) return candidate;
  }
  // An installed copy: <prefix>/bin/tumbix with its assets in <prefix>/share/tumbix.
  if (std::filesystem::path installed = exeDir.parent_path() / "share" / "tumbix"; IsAssetFolder(installed)) return installed;
  // A build tree inside the source tree: the source's assets folder further up.
  for (std::filesystem::path dir = exeDir; !dir.empty(); dir = dir.parent_path()) {
    if (IsAssetFolder(dir / "assets")) return dir / "assets";
    // The parent of "/" is "/" itself, so without this test the walk would not end.
    if (dir == dir.parent_path()) break;
  }
  throw AssetError("no asset folder next to the executable in " + exeDir.string() + " (pass --assets-dir)");
}

Assets& Assets::Default() {
  std::unique_ptr<Assets>& slot = DefaultSlot();
  if (slot == nullptr) slot = std::make_unique<Assets>(FindRoot());
  return *slot;
}

void Assets::SetDefaultRoot(const std::filesystem::path& root) {
  // Runs first, so a bad folder throws before the current store is touched.
  std::filesystem::path found = FindRoot(root);
  std::unique_ptr<Assets>& slot = DefaultSlot();
  if (slot == nullptr) {
    slot = std::make_unique<Assets>(found);
  } else {
    // The store is changed in place because prefabs point to it. Cache keys are relative to the
    // root, so the old entries would answer for files of the new one.
    slot->root_ = found;
    slot->ClearCache();
  }
}

std::string Assets::Normalise(std::string_view resourcePath) const {
  std::filesystem::path path(resourcePath);
  if (resourcePath.empty() || path.is_absolute()) {
    throw AssetError("\"" + std::string(resourcePath) + "\": a resource path is relative to the asset folder");
  }
  // Checked before normalising, so "a/../b" is refused even though it would stay inside the
  // folder.
  for (const auto& part : path) {
    if (part == "..") {
      throw AssetError("\"" + std::string(resourcePath) + "\": a resource path may not leave the asset folder");
    }
  }
  // "prefabs/./ball" and "prefabs/ball.json" both become "prefabs/ball.json" and share one cache
  // entry. A name such as "ball.v2" already has an extension and gets none added.
  std::string normal = path.lexically_normal().generic_string();
  if (!path.has_extension()) normal += ".json";
  return normal;
}

std::filesystem::path Assets::Resolve(std::string_view resourcePath) const { return root_ / Normalise(resourcePath); }

bool Assets::Exists(std::string_view resourcePath) const {
  std::error_code error;
  return std::filesystem::is_regular_file(Resolve(resourcePath), error);
}

std::string Assets::DisplayName(std::string_view resourcePath) const { return Resolve(resourcePath).string(); }

namespace {

// Far deeper than any scene (a level of objects is two of JSON), and shallow enough that nothing
// that walks the tree later runs out of stack.
constexpr int kMaxJsonDepth = 200;

Json ParseText(std::string_view text, const std::string& file) {
  const auto limitDepth = [&file](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxJsonDepth) {
      // An AssetError is not a Json::exception, so it passes the catch below with its message
      // unchanged.
      throw AssetError(file + ": nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
    }
    return true;
  };
  try {
    return Json::parse(text, limitDepth, true, /*ignore_comments=*/true);
  } catch (const Json::exception& e) {
    // A syntax error, or a number too large for a double (out_of_range).
    throw AssetError(file + ": not valid JSON: " + e.what());
  }
}

Json ParseFile(const std::filesystem::path& file, const std::string& missing) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AssetError(file.string() + ": " + missing);
  std::ostringstream text;
  text << in.rdbuf();
  return ParseText(text.str(), file.string());
}

}  // namespace

Json Assets::ReadFile(std::string_view resourcePath) const {
  return ParseFile(Resolve(resourcePath), "missing asset \"" + std::string(resourcePath) + "\"");
}

const Json& Assets::LoadJson(std::string_view resourcePath) {
  std::string key = Normalise(resourcePath);
  if (auto it = json_.find(key); it != json_.end()) return *it->second;
  // If reading throws, nothing is stored, and the next call tries the file again.
  auto parsed = std::make_unique<const Json>(ReadFile(resourcePath));
  return *json_.emplace(key, std::move(parsed)).first->second;
}

PrefabRef Assets::LoadPrefab(std::string_view resourcePath) {
  std::string key = Normalise(resourcePath);
  if (auto it = prefabs_.find(key); it != prefabs_.end()) return it->second;
  // The key is in the set while its own compile runs, so meeting it here means the nesting came
  // back round to the same prefab.
  if (compiling_.contains(key)) {
    throw AssetError(DisplayName(resourcePath) + ": the prefab contains itself");
  }
  std::string path(resourcePath);
  return CompileAndCheck(key, path, DisplayName(path), ReadFile(path));
}

PrefabRef Assets::LoadPrefabFile(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::weakly_canonical(file, error);
  const std::filesystem::path root = std::filesystem::weakly_canonical(root_, error);
  const std::filesystem::path relative = full.lexically_relative(root);
  // A file outside the root has a relative path that begins with "..". One inside, such as
  // <root>/stages/s1.json, is loaded as "stages/s1".
  if (!error && !relative.empty() && *relative.begin() != ".." && full.extension() == ".json") {
    return LoadPrefab(std::filesystem::path(relative).replace_extension().generic_string());  // one of ours: shares the cache
  }
  // The prefix keeps these full paths apart from the keys relative to the root.
  const std::string key = "file:" + full.string();
  if (auto it = prefabs_.find(key); it != prefabs_.end()) return it->second;
  const std::string name = "file:" + (full.parent_path() / full.stem()).string();  // the root is named after the file
  return CompileAndCheck(key, name, full.string(), ParseFile(full, "no such file"));
}

PrefabRef Assets::LoadPrefabText(std::string_view text, const std::string& name) {
  const std::string key = "text:" + name;
  prefabs_.erase(key);
  PrefabRef prefab = CompileAndCheck(key, key, name, ParseText(text, name));
  // CompileAndCheck leaves an entry behind on success; dropping it lets the same name carry other
  // text next time.
  prefabs_.erase(key);
  return prefab;
}

PrefabRef Assets::CompileAndCheck(const std::string& key, const std::string& resourcePath, const std::string& file, Json document) {
  compiling_.insert(key);
  try {
    PrefabCompiler compiler(*this, resourcePath, file);
    PrefabRef prefab(compiler.Compile(std::move(document)));
    // From here on the prefab may be named again: a field that refers to it finds the cache entry,
    // not the nesting error.
    compiling_.erase(key);
    // Cached before the check, so prefabs that name each other in fields load once each.
    prefabs_.emplace(key, prefab);
    try {
      // Every fault of the file at once: those of its shape, then those of its field values.
      std::vector<std::string> errors = compiler.errors();
      try {
        TryBuild(*prefab);
      } catch (const AssetError& e) {
        // With no earlier faults the original exception goes on as it is; otherwise its text joins
        // the list.
        if (errors.empty()) throw;
        errors.push_back(e.what());
      }
      LoadContext::ThrowCollected(errors);
    } catch (...) {
      // Left in the cache, a faulty prefab would be handed out by the next load without any error.
      prefabs_.erase(key);
      throw;
    }
    return prefab;
  } catch (...) {
    // Needed when Compile throws: a key left in the set would make every later load report a
    // prefab that contains itself. After a finished compile the erase does nothing.
    compiling_.erase(key);
    throw;
  }
}

std::vector<GameObject*> Assets::LoadScene(Scene& scene, std::string_view resourcePath) {
  PrefabRef prefab = LoadPrefab(resourcePath);
  return BuildAll(scene, *prefab);
}

// The set of prefabs in progress is left alone, since it tracks running loads and not results.
void Assets::ClearCache() {
  json_.clear();
  prefabs_.clear();
}

std::vector<GameObject*> LoadScene(Scene& scene, std::string_view resourcePath) {
  return Assets::Default().LoadScene(scene, resourcePath);
}

}  // namespace engine
