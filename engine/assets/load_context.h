#pragma once
// Where a load is, for codecs and error messages: the file, the object being read, the field
// inside it, and the objects that references of this file resolve against.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_error.h"

namespace engine {

using Json = nlohmann::json;

class Assets;
class GameObject;

class LoadContext {
 public:
  LoadContext() = default;
  explicit LoadContext(Assets* assets) : assets_(assets) {}

  // Throws AssetError("<file>: <object path>: <field path>: <message>"), leaving out empty parts.
  [[noreturn]] void Fail(std::string_view message) const;
  // Fail("expected <what>, got <a short rendering of got>").
  [[noreturn]] void FailExpected(std::string_view what, const Json& got) const;

  // With a list set, Recover keeps each error of a part it runs and the load goes on to the next
  // part, so one pass reports every fault of a file; the loader throws them together at the end.
  void SetErrorList(std::vector<std::string>* errors) { errors_ = errors; }
  template <class Read>
  void Recover(Read&& read) {
    if (errors_ == nullptr) {
      read();
      return;
    }
    try {
      read();
    } catch (const AssetError& e) {
      errors_->push_back(e.what());
    }
  }
  // Throws the collected errors as one AssetError, a line each (nothing when there are none).
  static void ThrowCollected(const std::vector<std::string>& errors);

  // The store that asset references (PrefabRef) load through. Fails when the load has none.
  Assets& assets() const;
  bool hasAssets() const { return assets_ != nullptr; }

  // An object of the file being loaded, by its path from the file's root: "Course/Bottle";
  // "" or "." is the root itself. In a scene file of several roots the first segment names the
  // root. nullptr when there is no such object (or nothing is being built).
  GameObject* FindObject(std::string_view path) const;

  // The location as text, for messages.
  std::string file() const { return file_ != nullptr ? *file_ : std::string(); }
  std::string objectPath() const { return objectPath_ != nullptr ? *objectPath_ : std::string(); }
  std::string fieldPath() const;  // "StageSetting.rateUpBoxDatas[1].rate"

  // Marks the part of a value being read while it lives; codecs of nested values use it.
  class FieldScope {
   public:
    FieldScope(LoadContext& ctx, std::string_view name) : ctx_(ctx) { ctx.fields_.push_back({name, npos}); }
    FieldScope(LoadContext& ctx, size_t index) : ctx_(ctx) { ctx.fields_.push_back({{}, index}); }
    ~FieldScope() { ctx_.fields_.pop_back(); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

   private:
    LoadContext& ctx_;
  };

  // Set by the loader as it walks a file. The strings must outlive the reads.
  void SetFile(const std::string* file) { file_ = file; }
  void SetObjectPath(const std::string* path) { objectPath_ = path; }
  // References resolve below this root ...
  void SetRoot(GameObject* root) {
    root_ = root;
    roots_ = {};
  }
  // ... or, for a scene file, among these roots.
  void SetRoots(std::span<GameObject* const> roots) {
    root_ = nullptr;
    roots_ = roots;
  }

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);
  struct FieldPart {
    std::string_view name;
    size_t index;
  };

  Assets* assets_ = nullptr;
  const std::string* file_ = nullptr;
  const std::string* objectPath_ = nullptr;
  GameObject* root_ = nullptr;
  std::span<GameObject* const> roots_;
  std::vector<FieldPart> fields_;
  std::vector<std::string>* errors_ = nullptr;
};

}  // namespace engine
