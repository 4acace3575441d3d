#pragma once
// Cloning a prefab into a scene. Every clone is built fresh from the parsed tree, inside
// scene.BeginBuild()/EndBuild(), so the whole tree is complete and its references point at the
// clone's own objects before the first Awake runs. If anything fails (an AssetError), what was
// built is destroyed before any Awake and the error is rethrown.

#include <vector>

#include "engine/assets/prefab.h"
#include "engine/assets/prefab_ref.h"
#include "engine/core/math.h"

namespace engine {

class Scene;
class GameObject;
class Transform;

// A clone at a world position and rotation, optionally under a parent. The prefab's root keeps
// its own scale; its position and rotation in the file are replaced.
GameObject& Instantiate(Scene& scene, const PrefabRef& prefab, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
// A clone where the file places it (locally, under `parent` when given).
GameObject& Instantiate(Scene& scene, const PrefabRef& prefab, Transform* parent = nullptr);

// Every root of a prefab or scene file, built into `scene` together; returns the roots.
std::vector<GameObject*> BuildAll(Scene& scene, const Prefab& prefab);

// Builds the whole file into a scratch scene, reading every field and reference, and destroys
// it again before any Awake: how Assets::LoadPrefab checks a file completely, once. Throws the
// AssetError a real build would.
void TryBuild(const Prefab& prefab);

}  // namespace engine
