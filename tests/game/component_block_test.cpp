// Every component type the game registers can be placed in a clone's block: its room there is
// aligned for the type (or, aligned beyond the allocator, it gets a block of its own), and the
// object ends each one in place before its block goes.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/scene.h"

TEST(ComponentBlock, EveryRegisteredTypeFitsAClonesBlockAlignedForItsType) {
  const engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
  std::vector<const engine::TypeInfo*> types;
  for (const std::string& name : registry.ComponentNames()) types.push_back(registry.FindComponent(name));
  ASSERT_GT(types.size(), 40u) << "the game's components are linked in";

  engine::ObjectBlock block(types.size());
  for (const engine::TypeInfo* type : types) block.Add(type->size(), type->align());
  engine::Scene scene;
  scene.BeginBuild();  // no Awake: the types meet no stage here
  engine::GameObject& object = scene.CreateGameObject("Everything", nullptr, block);
  ASSERT_EQ(object.blockSize(), block.size());
  const char* end = reinterpret_cast<const char*>(&object) + object.blockSize();
  for (const engine::TypeInfo* type : types) {
    SCOPED_TRACE(type->name());
    const engine::ComponentInstance added = type->AddTo(object);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(added.object) % type->align(), 0u);
    EXPECT_EQ(object.InBlock(added.object), type->align() <= engine::ObjectBlock::kAlign);
    if (object.InBlock(added.object)) {
      EXPECT_LE(static_cast<const char*>(added.object) + type->size(), end);
    }
  }
  EXPECT_EQ(object.components().size(), types.size());
  scene.Destroy(object);
  scene.EndBuild();
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(scene.objectCount(), 0u);
}
