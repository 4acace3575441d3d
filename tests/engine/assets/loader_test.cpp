// Prefabs and scenes from files: building, reference remapping, nesting, errors, caching.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/core/scene.h"
#include "tests/engine/assets/test_components.h"
#include "tests/support/temp_dir.h"

namespace assets_test {
namespace {

// Runs the asset loader against a folder of JSON fixtures and checks the live objects, the shared
// prefabs and the error texts that come out. A typical test loads a file into a parsed prefab,
// instantiates it into a scene, then walks the built tree with Child to compare names, fields and
// references with the fixture's contents. The Loader fixture supplies a fresh loader and scene,
// while the parameterised bad-file tests build their own. Failure tests compare the message with
// the file and place at fault, and those that try to build also check that the scene is left as it
// was.
const std::filesystem::path kRoot = std::filesystem::path(TUMBIX_FIXTURES_DIR) / "assets";

// Follows the path one name at a time, so "Body/Tip" is cut at index 4 into "Body" and then "Tip".
// An empty path gives back the object itself. A missing name throws instead of returning null, so
// callers can use the result directly; the message holds the part of the path still to be walked.
engine::GameObject& Child(engine::GameObject& object, std::string_view path) {
  engine::GameObject* found = &object;
  while (!path.empty()) {
    size_t slash = path.find('/');
    engine::Transform* child = found->transform().Find(path.substr(0, slash));
    if (child == nullptr) throw std::runtime_error("no child " + std::string(path));
    found = &child->gameObject();
    // The last name has no slash and must end the loop. Without the npos test, npos + 1 would wrap
    // to 0 and the same name would be looked up again below the object just found.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return *found;
}

class Loader : public ::testing::Test {
 protected:
  // These are statics that outlive the fixture object, so a count or a failing switch left by one
  // test would carry over into the next in the same process. Tests that expect an exact awakeCount
  // depend on this zero.
  void SetUp() override {
    Waker::awakeCount = 0;
    Flaky::failing = false;
  }
  // Declared before the scene, so it is destroyed after the scene and the objects in it.
  engine::Assets assets{kRoot};
  engine::Scene scene;
};

TEST_F(Loader, APrefabFileOutsideTheFolderLoadsWithItsAssetsFromTheFolder) {
  testing_support::TempDir outside;
  // Only the holder file is copied out. The pieces it nests do not exist beside the copy, so they
  // can be found only through the loader's own root.
  testing_support::WriteFile(outside / "my_stage.json", testing_support::ReadFile(kRoot / "prefabs/holder.json"));
  engine::PrefabRef stage = assets.LoadPrefabFile(outside / "my_stage.json");
  EXPECT_EQ(assets.LoadPrefabFile(outside / "my_stage.json").get(), stage.get());  // cached
  engine::GameObject& built = engine::Instantiate(scene, stage, {0, 0, 0}, engine::IdentityRotation());
  EXPECT_EQ(Child(built, "Left").GetComponent<Probe>()->i, 5);  // the nested piece came from the folder

  // A file inside the folder shares the cache of its resource path.
  EXPECT_EQ(assets.LoadPrefabFile(kRoot / "prefabs/holder.json").get(), assets.LoadPrefab("prefabs/holder").get());
  try {
    assets.LoadPrefabFile(outside / "missing.json");
    FAIL() << "a missing file must fail";
  } catch (const engine::AssetError& e) {
    // The temporary folder's path is not fixed, so the test looks for the end of the message and
    // not the whole text.
    EXPECT_NE(std::string(e.what()).find("missing.json: no such file"), std::string::npos) << e.what();
  }
}

TEST_F(Loader, InstantiateBuildsTheTreeAtThePose) {
  engine::PrefabRef piece = assets.LoadPrefab("prefabs/piece");
  // The quaternion is built from Euler angles in radians, here a quarter turn about z.
  engine::Quat turn = engine::Quat(glm::radians(engine::Vec3(0.0f, 0.0f, 90.0f)));
  engine::GameObject& clone = engine::Instantiate(scene, piece, {3.0f, 4.0f, 0.0f}, turn);

  EXPECT_EQ(clone.name(), "Piece");
  EXPECT_EQ(clone.tag(), "Ball");
  EXPECT_EQ(clone.layer(), 3);
  EXPECT_EQ(clone.transform().position(), engine::Vec3(3.0f, 4.0f, 0.0f));  // the file's pose is replaced
  // The dot product of two unit quaternions is 1 when they are equal, and rounding makes an exact
  // comparison too strict. A result of opposite sign would be the same rotation but would give -1
  // and fail here.
  EXPECT_NEAR(glm::dot(clone.transform().rotation(), turn), 1.0f, 1e-5f);
  EXPECT_EQ(clone.transform().localScale(), engine::Vec3(2.0f));  // the file's scale is kept
  engine::GameObject& body = Child(clone, "Body");
  EXPECT_EQ(body.transform().localPosition(), engine::Vec3(1.0f, 0.0f, 0.0f));
  EXPECT_FALSE(Child(clone, "Body/Tip").activeSelf());

  Probe* probe = clone.GetComponent<Probe>();
  // ASSERT leaves the test at once, which keeps the lines below from reading through a null
  // pointer.
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->i, 5);
  EXPECT_EQ(probe->s, "default");  // unlisted: the constructor's value
  // Fields were wired before any Awake, and Awake ran once when the build closed.
  Waker* waker = clone.GetComponent<Waker>();
  EXPECT_EQ(Waker::awakeCount, 1);
  // 5 comes from the file, while a Probe's constructor leaves i at 1. Seeing 5 here shows that the
  // fields were read before Awake ran.
  EXPECT_EQ(waker->probeIAtAwake, 5);
  EXPECT_TRUE(waker->probeMarkerSetAtAwake);
}

TEST_F(Loader, InstantiateUnderAParentAndAtTheFilesPose) {
  engine::PrefabRef piece = assets.LoadPrefab("prefabs/piece");
  engine::GameObject& parent = scene.CreateGameObject("Parent");
  parent.transform().SetPosition({10.0f, 0.0f, 0.0f});

  // The given position is in world space even with a parent. With the parent at x = 10, the clone
  // must still end at (1, 2, 0), not at (11, 2, 0).
  engine::GameObject& atPose = engine::Instantiate(scene, piece, {1.0f, 2.0f, 0.0f}, engine::IdentityRotation(), &parent.transform());
  EXPECT_EQ(atPose.transform().parent(), &parent.transform());
  EXPECT_EQ(atPose.transform().position(), engine::Vec3(1.0f, 2.0f, 0.0f));

  // Without a pose argument the file's own position is used, and it counts as local to the parent:
  // (0, 0, 5) below (10, 0, 0) gives (10, 0, 5) in the world.
  engine::GameObject& asFiled = engine::Instantiate(scene, piece, &parent.transform());
  EXPECT_EQ(asFiled.transform().localPosition(), engine::Vec3(0.0f, 0.0f, 5.0f));
  EXPECT_EQ(asFiled.transform().position(), engine::Vec3(10.0f, 0.0f, 5.0f));
}

TEST_F(Loader, EveryCloneGetsReferencesToItsOwnObjects) {
  engine::PrefabRef piece = assets.LoadPrefab("prefabs/piece");
  engine::GameObject& first = engine::Instantiate(scene, piece, {0, 0, 0}, engine::IdentityRotation());
  engine::GameObject& second = engine::Instantiate(scene, piece, {5, 0, 0}, engine::IdentityRotation());

  // Both clones go through the same checks against their own children, so a reference left
  // pointing into the prefab or into the other clone fails for at least one of them.
  for (engine::GameObject* clone : {&first, &second}) {
    Probe& probe = *clone->GetComponent<Probe>();
    engine::GameObject& body = Child(*clone, "Body");
    EXPECT_EQ(probe.object.Get(), &body);
    EXPECT_EQ(probe.marker.Get(), body.GetComponent<Marker>());
    ASSERT_EQ(probe.objects.size(), 2u);
    // A reference may also lead back to the clone's own root, which has to be remapped like those
    // to its children.
    EXPECT_EQ(probe.objects[0].Get(), clone);
    EXPECT_EQ(probe.objects[1].Get(), &Child(*clone, "Body/Tip"));
    EXPECT_EQ(clone->GetComponent<Waker>()->probe.Get(), &probe);
  }
  EXPECT_NE(first.GetComponent<Probe>()->object.Get(), second.GetComponent<Probe>()->object.Get());

  // Each clone starts from the file's values, whatever an earlier clone did with its own.
  first.GetComponent<Probe>()->i = 99;
  // Built after the first clone's i was set to 99. Getting 5 shows that clones do not write back
  // into the shared prefab.
  engine::GameObject& third = engine::Instantiate(scene, piece, {0, 0, 0}, engine::IdentityRotation());
  EXPECT_EQ(third.GetComponent<Probe>()->i, 5);

  Probe& secondProbe = *second.GetComponent<Probe>();
  // Destroying one clone must leave the references inside another intact, which would not hold if
  // the two shared a target.
  scene.Destroy(first);
  EXPECT_NE(secondProbe.object, nullptr);
  EXPECT_EQ(secondProbe.object.Get(), &Child(second, "Body"));
}

TEST_F(Loader, NestedPrefabsKeepTheirOwnReferencesAndTakeOverrides) {
  engine::PrefabRef holderPrefab = assets.LoadPrefab("prefabs/holder");
  engine::GameObject& holder = engine::Instantiate(scene, holderPrefab, {0, 0, 0}, engine::IdentityRotation());
  engine::GameObject& left = Child(holder, "Left");
  engine::GameObject& right = Child(holder, "Right");

  // Overrides of the instance node.
  EXPECT_EQ(left.transform().localPosition(), engine::Vec3(-1.0f, 0.0f, 0.0f));
  EXPECT_EQ(left.tag(), "Ball");  // not overridden: the nested root's own
  // "Untagged" replaces the "Ball" that the left instance keeps from the nested root, so a tag
  // given on the instance node wins.
  EXPECT_EQ(right.tag(), "Untagged");
  // (0, 0, 5) is the piece file's own position, so an instance node that gives no position leaves
  // the nested one in place.
  EXPECT_EQ(right.transform().localPosition(), engine::Vec3(0.0f, 0.0f, 5.0f));
  EXPECT_EQ(right.GetComponents<Probe>().size(), 1u);  // the override changed the nested Probe
  EXPECT_EQ(right.GetComponent<Probe>()->i, 8);
  EXPECT_EQ(left.GetComponent<Probe>()->i, 5);
  ASSERT_NE(right.GetComponent<Marker>(), nullptr);  // added by the instance node
  EXPECT_EQ(right.GetComponent<Marker>()->value, 4);
  // Child throws when a name is missing, so not throwing is the whole check that the extra child
  // was added.
  EXPECT_NO_THROW(Child(right, "Extra"));

  // References inside each nested instance point into that instance.
  for (engine::GameObject* piece : {&left, &right}) {
    EXPECT_EQ(piece->GetComponent<Probe>()->object.Get(), &Child(*piece, "Body"));
    EXPECT_EQ(piece->GetComponent<Waker>()->probe.Get(), piece->GetComponent<Probe>());
  }
  // The outer file reaches into its nested instances by path.
  Probe& outer = *holder.GetComponent<Probe>();
  // The holder's own Probe sits outside both pieces, yet its object leads into the left one and
  // its marker into the right one. Such paths can be resolved only against the built nested trees.
  EXPECT_EQ(outer.object.Get(), &Child(left, "Body"));
  EXPECT_EQ(outer.marker.Get(), Child(right, "Body").GetComponent<Marker>());
  EXPECT_EQ(outer.prefab.path(), "prefabs/piece");
  // One Waker from each of the two nested pieces.
  EXPECT_EQ(Waker::awakeCount, 2);

  // A second holder is wired to its own nested objects.
  engine::GameObject& other = engine::Instantiate(scene, holderPrefab, {0, 0, 0}, engine::IdentityRotation());
  EXPECT_EQ(other.GetComponent<Probe>()->object.Get(), &Child(other, "Left/Body"));
}

TEST_F(Loader, SceneFileBuildsEveryRootWithReferencesAcrossThem) {
  // A global that the scene section writes to. Clearing it first means the 12 checked below must
  // come from this load.
  lastSectionValue = 0;
  std::vector<engine::GameObject*> roots = assets.LoadScene(scene, "scene");
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->name(), "Manager");
  EXPECT_EQ(roots[1]->name(), "World");
  Probe& manager = *roots[0]->GetComponent<Probe>();
  // Manager refers to an object under the other root, which comes later in the result. References
  // therefore have to be resolved against the whole scene, not against one root's subtree.
  EXPECT_EQ(manager.object.Get(), &Child(*roots[1], "Floor"));
  EXPECT_EQ(manager.marker.Get(), Child(*roots[1], "Floor").GetComponent<Marker>());
  ASSERT_TRUE(manager.prefab);
  EXPECT_EQ(manager.prefab, assets.LoadPrefab("prefabs/piece"));  // one parsed prefab, shared
  engine::GameObject& piece = Child(*roots[1], "Piece");
  EXPECT_EQ(piece.GetComponent<Probe>()->object.Get(), &Child(piece, "Body"));
  EXPECT_EQ(lastSectionValue, 12);
  EXPECT_EQ(scene.Find("World/Piece/Body"), &Child(piece, "Body"));
}

TEST_F(Loader, APrefabFileIsParsedOnce) {
  testing_support::TempDir dir;
  // The test rewrites a prefab below, so it works on a copy and leaves the shared fixtures
  // untouched for other tests.
  std::filesystem::copy(kRoot, dir.path(), std::filesystem::copy_options::recursive);
  engine::Assets copied(dir.path());
  engine::PrefabRef first = copied.LoadPrefab("prefabs/plain");
  // Changes the value on disk from 6 to 7 after the first load. Whichever number a later clone
  // carries tells whether it came from the cache or from the file.
  testing_support::WriteFile(dir / "prefabs/plain.json", R"({ "components": [ { "type": "Marker", "value": 7 } ] })");

  EXPECT_EQ(copied.LoadPrefab("prefabs/plain"), first);
  // The name with and without its extension must lead to the same cache entry; otherwise this call
  // would parse the rewritten file.
  EXPECT_EQ(copied.LoadPrefab("prefabs/plain.json"), first);
  engine::GameObject& clone = engine::Instantiate(scene, first, {0, 0, 0}, engine::IdentityRotation());
  EXPECT_EQ(clone.GetComponent<Marker>()->value, 6);  // built from the parsed tree, not the file
  EXPECT_EQ(clone.name(), "plain");                   // an unnamed root is named after its file

  copied.ClearCache();
  // With the cache emptied, the same path is read from disk again and gives the rewritten file
  // with its single component.
  EXPECT_EQ(copied.LoadPrefab("prefabs/plain")->root().components.size(), 1u);
  EXPECT_EQ(engine::Instantiate(scene, copied.LoadPrefab("prefabs/plain")).GetComponent<Marker>()->value, 7);
}

struct BadFile {
  const char* name;
  const char* resource;
  // A std::string and not a pointer like the other members, because several messages are joined
  // with the fixture root at run time.
  std::string message;  // after "<root>/"
};

// Does not derive from Loader, so the test body creates its own loader and scene and resets the
// awake counter itself.
class BadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, FailWithAClearMessageAndBuildNothing) {
  engine::Assets assets(kRoot);
  engine::Scene scene;
  // Gives the scene something to lose. A count of 1 afterwards shows both that nothing was added
  // and that the failed load did not clear what was there.
  scene.CreateGameObject("AlreadyThere");
  Waker::awakeCount = 0;
  // Appending an empty path to the root leaves a trailing separator, so the message can follow
  // directly as "<root>/bad/...".
  std::string expected = (kRoot / "").string() + GetParam().message;
  try {
    assets.LoadScene(scene, GetParam().resource);
    FAIL() << "no error for " << GetParam().resource;
  } catch (const engine::AssetError& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
  EXPECT_EQ(scene.objectCount(), 1u);
  EXPECT_EQ(scene.rootObjects().front()->name(), "AlreadyThere");
  EXPECT_EQ(Waker::awakeCount, 0);
  // A failed file is not cached: the next load reports the same fault.
  EXPECT_THROW(assets.LoadPrefab(GetParam().resource), engine::AssetError);
}

// When a nested file fails, each level puts its own file and object in front of the inner message.
// For the loop, loop_a's object A asks for loop_b, whose object B asks for loop_a again, and the
// text lists those steps in that order. The last argument turns the name member into the test's
// suffix, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Loader, BadFiles,
    ::testing::Values(
        BadFile{"UnknownComponent", "bad/unknown_component",
                R"(bad/unknown_component.json: Root/Child: components[1]: unknown component type "Nope")"},
        BadFile{"UnknownField", "bad/unknown_field", "bad/unknown_field.json: Root/Child: Probe.rat: unknown field"},
        BadFile{"WrongType", "bad/wrong_type",
                R"(bad/wrong_type.json: Root/Child: Probe.i: expected an integer, got "x")"},
        BadFile{"DanglingReference", "bad/dangling_reference",
                R"(bad/dangling_reference.json: Root: Probe.object: no object at "Child/Nope" in this file)"},
        BadFile{"MissingAssetInAField", "bad/missing_asset",
                "bad/missing_asset.json: Root: Probe.prefab: " + (kRoot / "").string() +
                    R"(prefabs/nothing.json: missing asset "prefabs/nothing")"},
        BadFile{"MissingNestedPrefab", "bad/missing_nested",
                "bad/missing_nested.json: Root: prefab: " + (kRoot / "").string() +
                    R"(prefabs/nothing.json: missing asset "prefabs/nothing")"},
        BadFile{"NestingLoop", "bad/loop_a",
                "bad/loop_a.json: A: prefab: " + (kRoot / "").string() + "bad/loop_b.json: B: prefab: " +
                    (kRoot / "").string() + "bad/loop_a.json: the prefab contains itself"},
        BadFile{"UnknownObjectKey", "bad/unknown_key", "bad/unknown_key.json: Root: compnents: unknown key of an object"},
        BadFile{"UnknownSceneSection", "bad/unknown_section", "bad/unknown_section.json: physicz: unknown scene section"},
        BadFile{"MissingFile", "nothing/here", R"(nothing/here.json: missing asset "nothing/here")"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST_F(Loader, InvalidJsonNamesTheFileAndPlace) {
  try {
    assets.LoadPrefab("bad/not_json");
    FAIL();
  } catch (const engine::AssetError& e) {
    std::string message = e.what();
    // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
    // text comes from the JSON parser and is checked just for its line number.
    EXPECT_EQ(message.rfind((kRoot / "bad/not_json.json: not valid JSON: ").string(), 0), 0u) << message;
    EXPECT_NE(message.find("line 2"), std::string::npos) << message;
  }
}

// Texts a fuzzer found or that would run the loader out of stack: each is an AssetError naming
// the file, never a crash.
TEST_F(Loader, HugeNestingAndHugeNumbersAreRefusedWithTheFilesName) {
  // Each pass opens an object and a list, so the innermost object lies 200,001 brackets deep, far
  // over the limit of 200.
  std::string deepObjects;
  for (int i = 0; i < 100000; ++i) deepObjects += R"({"name":"N","children":[)";
  deepObjects += "{}";
  for (int i = 0; i < 100000; ++i) deepObjects += "]}";
  struct Case {
    std::string text;
    std::string message;
  };
  // The second text nests plain lists inside a field's value, so the limit has to cover values as
  // well as child objects. In the third, 1e4441 is beyond the largest double, about 1.8e308, and
  // must be refused as bad JSON.
  const std::vector<Case> cases = {
      {deepObjects, "deep.json: nested more than 200 levels deep"},
      {R"({"components":[{"type":"Probe","i":)" + std::string(100000, '[') + std::string(100000, ']') + "}]}",
       "deep.json: nested more than 200 levels deep"},
      {R"({"components":[{"type":"Probe","f":1e4441}]})", "deep.json: not valid JSON: "},
  };
  for (const Case& c : cases) {
    try {
      // The second argument is the name that error messages use in place of a file, which is why
      // the expected texts start with "deep.json".
      assets.LoadPrefabText(c.text, "deep.json");
      // Records the failure and goes on to the remaining cases, where FAIL would leave the test.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const engine::AssetError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  // Deep enough for any scene, it still loads.
  std::string nested = R"({"name":"Root","children":[)";
  // Together with the root and the innermost object this makes 42 objects, or 2 + 80 + 1 = 83 open
  // brackets, so it stays below 200 by either count.
  for (int i = 0; i < 40; ++i) nested += R"({"name":"N","children":[)";
  nested += "{}";
  for (int i = 0; i < 40; ++i) nested += "]}";
  nested += "]}";
  EXPECT_EQ(assets.LoadPrefabText(nested, "nested.json")->root().name, "Root");
}

TEST_F(Loader, AFailedInstantiateLeavesNothingBuiltAndWakesNothing) {
  engine::PrefabRef flaky = assets.LoadPrefab("bad/flaky");  // checks out while the field reads
  engine::GameObject& keep = engine::Instantiate(scene, assets.LoadPrefab("prefabs/piece"));
  // Both counts are taken after the piece was built, so its objects and its one awakening are part
  // of the baseline.
  const size_t before = scene.objectCount();
  const int awokenBefore = Waker::awakeCount;

  Flaky::failing = true;
  try {
    // Built under an existing parent, so that undoing the half-built tree must also detach it from
    // keep. The child count below checks this.
    engine::Instantiate(scene, flaky, {0, 0, 0}, engine::IdentityRotation(), &keep.transform());
    FAIL();
  } catch (const engine::AssetError& e) {
    EXPECT_EQ(std::string(e.what()), (kRoot / "bad/flaky.json: Root/B: FlakyHolder.flaky: flaky field failed").string());
  }
  EXPECT_EQ(scene.objectCount(), before);
  EXPECT_EQ(Waker::awakeCount, awokenBefore);  // Root/A's Waker was built, then destroyed unwoken
  EXPECT_EQ(scene.Find("Root"), nullptr);
  EXPECT_EQ(keep.transform().children().size(), 1u);  // only its own Body
  scene.RunFrames(2);                                 // the destroyed half-build frees cleanly

  Flaky::failing = false;
  // Uses the same prefab as the failed attempt, which shows that the failure did not spoil the
  // parsed tree.
  engine::GameObject& ok = engine::Instantiate(scene, flaky);
  EXPECT_EQ(Child(ok, "B").GetComponent<FlakyHolder>()->flaky.value, 1);
  // The one new awakening belongs to the Waker on Root/A, the object that was built and discarded
  // in the failed attempt.
  EXPECT_EQ(Waker::awakeCount, awokenBefore + 1);
}

TEST_F(Loader, ASceneOfSeveralObjectsIsNoPrefab) {
  // The fixture has two roots, and a prefab must have one. Load and instantiate share the
  // statement, so the error may come from either step.
  EXPECT_THROW(engine::Instantiate(scene, assets.LoadPrefab("scene")), engine::AssetError);
  EXPECT_THROW(engine::Instantiate(scene, engine::PrefabRef()), engine::AssetError);
  EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(Loader, DataAssetsLoadAsJsonAndAsRecords) {
  const engine::Json& raw = assets.LoadJson("data/ranking");
  EXPECT_EQ(raw["entries"].size(), 2u);
  // Compares addresses, not contents: the second call must return the same parsed document.
  EXPECT_EQ(&assets.LoadJson("data/ranking"), &raw);  // cached

  Ranking ranking = assets.Load<Ranking>("data/ranking");
  ASSERT_EQ(ranking.entries.size(), 2u);
  EXPECT_EQ(ranking.entries[1].name, "Bo");
  EXPECT_EQ(ranking.entries[1].flag, 17);

  try {
    // The file's top level holds "entries", which Ranking has and RankingEntry does not, so
    // reading it as the wrong record must fail by naming that key.
    assets.Load<RankingEntry>("data/ranking");
    FAIL();
  } catch (const engine::AssetError& e) {
    EXPECT_EQ(std::string(e.what()), (kRoot / "data/ranking.json: entries: unknown field of RankingEntry").string());
  }
}

TEST_F(Loader, ResourcePathsStayInsideTheAssetFolder) {
  EXPECT_EQ(assets.Resolve("prefabs/piece"), kRoot / "prefabs/piece.json");
  // An extension already given is not doubled into ".json.json".
  EXPECT_EQ(assets.Resolve("data/ranking.json"), kRoot / "data/ranking.json");
  EXPECT_TRUE(assets.Exists("prefabs/piece"));
  EXPECT_FALSE(assets.Exists("prefabs/none"));
  // The second path starts inside the folder and climbs out: prefabs/../../x comes down to ../x.
  // Checking just the first part of a path would miss it.
  for (const char* bad : {"../secrets", "prefabs/../../x", "/etc/passwd", ""}) {
    EXPECT_THROW(assets.LoadJson(bad), engine::AssetError) << bad;
  }
}

TEST(AssetRoot, FoundFromAnExplicitFolderOrNextToTheExecutable) {
  EXPECT_EQ(engine::Assets::FindRoot(kRoot), kRoot);
  EXPECT_THROW(engine::Assets::FindRoot(kRoot / "no-such-folder"), engine::AssetError);
  // The test program lives in a build tree inside the source tree: the source's asset folder.
  std::filesystem::path found = engine::Assets::FindRoot();
  // equivalent asks whether both paths lead to the same folder on disk, so a different spelling or
  // a symbolic link does not fail the test.
  EXPECT_TRUE(std::filesystem::equivalent(found, std::filesystem::path(TUMBIX_SOURCE_DIR) / "assets")) << found;
}

}  // namespace
}  // namespace assets_test
