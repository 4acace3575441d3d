// A prefab's clone in one heap block: every component the template names has its room there,
// aligned as its type needs; whatever order things are destroyed in, each component is ended
// once, before its object's block goes, and a component ended alone leaves poisoned room behind.
// Run under the asan preset, these also prove that nothing touches freed memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/registry.h"
#include "engine/core/poison.h"
#include "engine/core/scene.h"
#include "tests/support/temp_dir.h"

namespace clone_block_test {

// Every component here checks that its memory is still its own when it ends, and counts how
// many ended: a second end of the same room, or an end after its block went, fails the check.
int g_ended = 0;

class Counted : public engine::Component {
 public:
  ~Counted() override {
    EXPECT_EQ(canary_, kAlive) << "ended twice, or its memory was reused";
    canary_ = 0;
    ++g_ended;
  }
  bool intact() const { return canary_ == kAlive; }

 private:
  static constexpr uint32_t kAlive = 0xC10E5AFEu;
  uint32_t canary_ = kAlive;
};

class BlockByte : public Counted {
 public:
  char mark = 'b';
};
class BlockWide : public Counted {
 public:
  alignas(16) float lanes[4] = {1, 2, 3, 4};
};
// Aligned beyond what operator new gives: it gets a block of its own.
class BlockOverAligned : public Counted {
 public:
  alignas(64) char data[8] = {};
};
class BlockPlain : public Counted {
 public:
  int value = 0;
  int awakes = 0;

 protected:
  void Awake() override { ++awakes; }
};

class BlockAdded : public Counted {
 public:
  short tally = 0;
};

// Too big for one block with its object: a clone of it takes none.
class BlockHuge : public Counted {
 public:
  char data[70000] = {};
};

ENGINE_REGISTER_COMPONENT(BlockByte) {}
ENGINE_REGISTER_COMPONENT(BlockHuge) {}
ENGINE_REGISTER_COMPONENT(BlockAdded) {}
ENGINE_REGISTER_COMPONENT(BlockWide) {}
ENGINE_REGISTER_COMPONENT(BlockOverAligned) {}
ENGINE_REGISTER_COMPONENT(BlockPlain) { type.Field("value", &BlockPlain::value); }

namespace {

constexpr const char* kPiece = R"({ "name": "Piece", "components": [
    { "type": "BlockByte" }, { "type": "BlockWide" }, { "type": "BlockOverAligned" }, { "type": "BlockPlain", "value": 3 },
    { "type": "BlockByte" } ],
  "children": [ { "name": "Child", "components": [ { "type": "BlockPlain", "value": 4 } ] } ] })";

// A scene whose object is an instance of the piece that changes its BlockPlain and adds one.
constexpr const char* kScene = R"({ "objects": [ { "prefab": "prefabs/piece", "components": [
    { "type": "BlockPlain", "value": 9 }, { "type": "BlockAdded" } ] } ] })";

bool AlignedTo(const void* p, size_t align) { return reinterpret_cast<uintptr_t>(p) % align == 0; }

class CloneBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ended = 0;
    testing_support::WriteFile(root / "settings.json", "{}");
    testing_support::WriteFile(root / "prefabs" / "piece.json", kPiece);
    testing_support::WriteFile(root / "scene.json", kScene);
    piece = assets.LoadPrefab("prefabs/piece");
    g_ended = 0;  // loading checks the file on a scratch build
  }

  engine::GameObject& Clone() { return engine::Instantiate(scene, piece, engine::Vec3(1, 2, 3), engine::IdentityRotation()); }

  testing_support::TempDir root;
  engine::Assets assets{root.path()};
  engine::PrefabRef piece;
  engine::Scene scene;
};

// Its components in the order the file lists them, each aligned for its type and, but for the
// over-aligned one, inside the object's block.
void ExpectLaidOut(const engine::GameObject& object, const std::vector<std::string>& types) {
  ASSERT_GT(object.blockSize(), sizeof(engine::GameObject));
  ASSERT_EQ(object.components().size(), types.size());
  for (size_t i = 0; i < types.size(); ++i) {
    engine::Component* c = object.components()[i];
    SCOPED_TRACE(types[i]);
    EXPECT_EQ(c->TypeName(), types[i]);
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().FindComponent(types[i]);
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(AlignedTo(c, type->align()));
    EXPECT_EQ(object.InBlock(c), type->align() <= engine::ObjectBlock::kAlign);
  }
  EXPECT_TRUE(object.InBlock(&object.transform()));
}

}  // namespace

TEST_F(CloneBlockTest, AClonesComponentsLieInItsBlockEachAlignedForItsType) {
  engine::GameObject& clone = Clone();
  ExpectLaidOut(clone, {"BlockByte", "BlockWide", "BlockOverAligned", "BlockPlain", "BlockByte"});
  EXPECT_EQ(clone.GetComponent<BlockPlain>()->value, 3);
  EXPECT_EQ(clone.transform().position(), engine::Vec3(1, 2, 3));
  engine::GameObject& child = clone.transform().children().at(0)->gameObject();
  ExpectLaidOut(child, {"BlockPlain"});
  EXPECT_FALSE(clone.InBlock(&child)) << "a child has its own block: it may outlive its parent";

  // An instance node's components: the one it changes keeps its room, the ones it adds have theirs.
  std::vector<engine::GameObject*> roots = assets.LoadScene(scene, "scene");
  ASSERT_EQ(roots.size(), 1u);
  ExpectLaidOut(*roots[0], {"BlockByte", "BlockWide", "BlockOverAligned", "BlockPlain", "BlockByte", "BlockAdded"});
  EXPECT_EQ(roots[0]->GetComponent<BlockPlain>()->value, 9);
  g_ended = 0;  // loading the scene checked it on a scratch build

  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(clone.GetComponent<BlockPlain>()->awakes, 1);
  EXPECT_EQ(g_ended, 0);
}

TEST_F(CloneBlockTest, EveryComponentEndsOnceBeforeItsBlockGoesInEveryOrder) {
  struct Case {
    const char* name;
    void (*destroy)(engine::Scene& scene, engine::GameObject& clone);
  };
  const Case cases[] = {
      {"the object", [](engine::Scene& s, engine::GameObject& clone) { s.Destroy(clone); }},
      {"its child, then the object a frame later",
       [](engine::Scene& s, engine::GameObject& clone) {
         s.Destroy(clone.transform().children().at(0)->gameObject());
         s.RunFrame(1.0f / 60.0f);
         s.Destroy(clone);
       }},
      {"a component, then the object in the same frame",
       [](engine::Scene& s, engine::GameObject& clone) {
         clone.RemoveComponent(*clone.components()[1]);
         s.Destroy(clone);
       }},
      {"components alone over frames, then the object",
       [](engine::Scene& s, engine::GameObject& clone) {
         clone.RemoveComponent(*clone.GetComponent<BlockOverAligned>());
         clone.RemoveComponent(*clone.components()[0]);
         s.RunFrame(1.0f / 60.0f);
         EXPECT_EQ(g_ended, 2);
         EXPECT_TRUE(clone.GetComponent<BlockPlain>()->intact()) << "its neighbours' rooms are untouched";
         clone.RemoveComponent(*clone.components().back());
         s.RunFrame(1.0f / 60.0f);
         s.Destroy(clone);
       }},
      {"the object with components added later",
       [](engine::Scene& s, engine::GameObject& clone) {
         BlockPlain& late = clone.AddComponent<BlockPlain>();
         EXPECT_FALSE(clone.InBlock(&late)) << "the block's room is closed once the clone is built";
         s.RunFrame(1.0f / 60.0f);
         EXPECT_EQ(late.awakes, 1);
         clone.AddComponent<BlockWide>();
         clone.RemoveComponent(late);
         s.Destroy(clone);
       }},
      {"the parent, its child reparented away first (outliving it)",
       [](engine::Scene& s, engine::GameObject& clone) {
         engine::GameObject& child = clone.transform().children().at(0)->gameObject();
         child.transform().SetParent(nullptr);
         s.Destroy(clone);
         s.RunFrame(1.0f / 60.0f);
         EXPECT_TRUE(child.GetComponent<BlockPlain>()->intact());
         EXPECT_EQ(child.GetComponent<BlockPlain>()->value, 4);
         s.Destroy(child);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_ended = 0;
    engine::Scene local;
    engine::GameObject& clone = engine::Instantiate(local, piece);
    local.RunFrame(1.0f / 60.0f);
    const int components = static_cast<int>(clone.components().size() + clone.transform().children().at(0)->gameObject().components().size());
    const int late = std::string(c.name).find("added later") != std::string::npos ? 2 : 0;
    c.destroy(local, clone);
    local.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(g_ended, components + late);
    EXPECT_EQ(local.objectCount(), 0u);
  }
}

TEST_F(CloneBlockTest, AnUnloadedSceneEndsItsClonesAliveAndThoseDestroyedThatFrame) {
  {
    engine::Scene local;
    for (int i = 0; i < 3; ++i) engine::Instantiate(local, piece);
    local.RunFrame(1.0f / 60.0f);
    engine::GameObject& doomed = engine::Instantiate(local, piece);
    doomed.RemoveComponent(*doomed.components()[0]);  // its room waits for the frame's end
    engine::GameObject& other = engine::Instantiate(local, piece);
    local.Destroy(other);
  }
  EXPECT_EQ(g_ended, 5 * 6);
}

TEST_F(CloneBlockTest, AClonePastTheBlocksLimitHasAHeapBlockForEachOfItsParts) {
  testing_support::WriteFile(root / "prefabs" / "huge.json",
                             R"({ "name": "Huge", "components": [ { "type": "BlockPlain", "value": 5 }, { "type": "BlockHuge" } ] })");
  engine::PrefabRef huge = assets.LoadPrefab("prefabs/huge");
  g_ended = 0;
  engine::GameObject& clone = engine::Instantiate(scene, huge);
  EXPECT_EQ(clone.blockSize(), 0u);
  ASSERT_EQ(clone.components().size(), 2u);
  EXPECT_EQ(clone.GetComponent<BlockPlain>()->value, 5);
  EXPECT_FALSE(clone.InBlock(clone.GetComponent<BlockHuge>()));
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(clone.GetComponent<BlockPlain>()->awakes, 1);
  scene.Destroy(clone);
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(g_ended, 2);
}

// A holder keeps the place where it found a component of its object: found again there while it
// lives, else looked for afresh, and never read once it has gone (the asan preset would see its
// poisoned room).
TEST_F(CloneBlockTest, AComponentKeptByItsPlaceIsFoundThereUntilItGoes) {
  engine::GameObject& clone = Clone();  // BlockByte, BlockWide, BlockOverAligned, BlockPlain, BlockByte
  BlockPlain* plain = clone.GetComponent<BlockPlain>();
  const std::vector<engine::Component*> list(clone.components().begin(), clone.components().end());
  struct Case {
    size_t at;
    size_t foundAt;
  };
  for (const Case& c : {Case{3, 3}, Case{0, 3}, Case{99, 3}}) {
    size_t at = c.at;
    EXPECT_EQ(clone.FindComponent<BlockPlain>(at), plain) << "from place " << c.at;
    EXPECT_EQ(at, c.foundAt);
  }
  size_t byteAt = 4;
  EXPECT_EQ(clone.FindComponent<BlockByte>(byteAt), list[4]) << "its own one, not the first of its type";
  size_t counted = 2;
  EXPECT_EQ(clone.FindComponent<Counted>(counted), list[0]) << "a base type: the first derived from it";
  EXPECT_EQ(counted, 0u);
  byteAt = 1;
  EXPECT_EQ(clone.FindComponent<BlockByte>(byteAt), list[0]);
  EXPECT_EQ(byteAt, 0u);

  size_t at = 3;
  clone.RemoveComponent(*plain);
  EXPECT_EQ(clone.FindComponent<BlockPlain>(at), nullptr) << "destroyed alone";
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(clone.FindComponent<BlockPlain>(at), nullptr) << "its room ended";
  BlockPlain& late = clone.AddComponent<BlockPlain>();
  EXPECT_EQ(clone.FindComponent<BlockPlain>(at), &late) << "one added at run time, outside the block";
  EXPECT_EQ(at, 4u);
  scene.Destroy(clone);
  EXPECT_EQ(clone.FindComponent<BlockPlain>(at), nullptr) << "its object destroyed";
  byteAt = 0;
  EXPECT_EQ(clone.FindComponent<BlockByte>(byteAt), nullptr);
}

TEST_F(CloneBlockTest, TheRoomOfAComponentEndedAloneIsPoisoned) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "only the address sanitizer sees poisoned memory";
#else
  engine::GameObject& clone = Clone();
  auto* wide = clone.GetComponent<BlockWide>();
  BlockPlain* plain = clone.GetComponent<BlockPlain>();
  clone.RemoveComponent(*wide);
  EXPECT_FALSE(__asan_address_is_poisoned(wide->lanes)) << "usable until the frame's end";
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(__asan_region_is_poisoned(wide, sizeof(BlockWide)) == static_cast<void*>(wide));
  EXPECT_EQ(__asan_region_is_poisoned(plain, sizeof(BlockPlain)), nullptr) << "only its own room";
  volatile float* lane = &wide->lanes[2];
  EXPECT_DEATH(static_cast<void>(*lane), "use-after-poison");
  scene.Destroy(clone);
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_DEATH(static_cast<void>(plain->value + *lane), "heap-use-after-free") << "the block is gone with its object";
#endif
}

}  // namespace clone_block_test
