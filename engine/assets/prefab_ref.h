#pragma once
// A handle to a loaded prefab (engine/assets/prefab.h). Prefab files are parsed once and cached
// by their Assets; every PrefabRef to the same resource path shares that parsed tree.

#include <memory>
#include <string>

namespace engine {

class Prefab;

class PrefabRef {
 public:
  PrefabRef() = default;
  explicit PrefabRef(std::shared_ptr<const Prefab> prefab) : prefab_(std::move(prefab)) {}

  const Prefab* get() const { return prefab_.get(); }
  const Prefab& operator*() const { return *prefab_; }
  const Prefab* operator->() const { return prefab_.get(); }
  explicit operator bool() const { return prefab_ != nullptr; }
  friend bool operator==(const PrefabRef& a, const PrefabRef& b) { return a.prefab_ == b.prefab_; }

  // The resource path it was loaded from ("prefabs/ball"); "" when empty.
  const std::string& path() const;

 private:
  std::shared_ptr<const Prefab> prefab_;
};

}  // namespace engine
