// Reading every field kind through the registry, and the errors bad values give.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/registry.h"
#include "engine/core/scene.h"
#include "tests/engine/assets/test_components.h"

namespace assets_test {
namespace {

using engine::Json;

// A root with a child "Body" carrying a Marker, and the context references resolve in.
struct Tree {
  // Members are initialised in the order they are declared, and each of the next three uses one
  // above it: root needs the scene, body needs root, marker needs body. Moving one of them up
  // would make it use a member that does not exist yet.
  engine::Scene scene;
  engine::GameObject& root = scene.CreateGameObject("Root");
  engine::GameObject& body = scene.CreateGameObject("Body", &root.transform());
  Marker& marker = body.AddComponent<Marker>();
  engine::LoadContext ctx;
  // The context receives the addresses of these two strings, so they are members that live as long
  // as the tree and not locals of the constructor.
  std::string file = "probe.json";
  std::string path = "Root";

  // Sets up what the loader would otherwise supply. The file and object path form the "probe.json:
  // Root: " that starts the error messages below, and the root is where reference paths such as
  // "Body" and "." begin.
  Tree() {
    ctx.SetFile(&file);
    ctx.SetObjectPath(&path);
    ctx.SetRoot(&root);
  }
  // Takes the text of a JSON object, which may be empty, adds the component type to it and lets
  // the registry build a Probe on the root. Test cases therefore list just the fields they are
  // about. A bad value leaves through the registry's AssetError, which is what the BadValues tests
  // catch.
  Probe& Read(const std::string& fields) {
    Json j = Json::parse(fields);
    j["type"] = "Probe";
    auto added = engine::TypeRegistry::Instance().AddComponent(root, j, ctx);
    // The registry hands back the component as its base type. The cast holds because the type name
    // was set to "Probe" above.
    return static_cast<Probe&>(added.component);
  }
};

struct RoundTrip {
  const char* name;
  const char* json;
  // Receives the tree as well as the probe, so that reference cases can compare addresses with the
  // objects that were built.
  std::function<void(const Probe&, const Tree&)> check;
};

class FieldKinds : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(FieldKinds, ReadsTheValue) {
  // A new tree for each case, so a field that the JSON does not list still has its constructor's
  // value.
  Tree tree;
  const Probe& probe = tree.Read(GetParam().json);
  GetParam().check(probe, tree);
}

// One row for each accepted way to write a field. Whole numbers may be written as 3.0, a colour
// without alpha becomes opaque, and flags take a name, a list of names or an integer, where
// Point01 and Point03 together give 5. A list replaces the default: ints starts as {9} and ends as
// {4, 5, 6}, not {9, 4, 5, 6}.
INSTANTIATE_TEST_SUITE_P(
    Registry, FieldKinds,
    ::testing::Values(
        RoundTrip{"Int", R"({"i": -42})", [](const Probe& p, const Tree&) { EXPECT_EQ(p.i, -42); }},
        RoundTrip{"IntWrittenAsWholeDouble", R"({"i": 3.0})", [](const Probe& p, const Tree&) { EXPECT_EQ(p.i, 3); }},
        RoundTrip{"Float", R"({"f": 1.25})", [](const Probe& p, const Tree&) { EXPECT_FLOAT_EQ(p.f, 1.25f); }},
        RoundTrip{"FloatFromInteger", R"({"f": 2})", [](const Probe& p, const Tree&) { EXPECT_FLOAT_EQ(p.f, 2.0f); }},
        RoundTrip{"Double", R"({"d": 0.125})", [](const Probe& p, const Tree&) { EXPECT_DOUBLE_EQ(p.d, 0.125); }},
        RoundTrip{"Bool", R"({"b": true})", [](const Probe& p, const Tree&) { EXPECT_TRUE(p.b); }},
        RoundTrip{"String", R"({"s": "Stage \"1\""})", [](const Probe& p, const Tree&) { EXPECT_EQ(p.s, "Stage \"1\""); }},
        RoundTrip{"Vec2", R"({"v2": [1, -2]})",
                  [](const Probe& p, const Tree&) { EXPECT_EQ(p.v2, engine::Vec2(1.0f, -2.0f)); }},
        RoundTrip{"Vec3", R"({"v3": [1, 2.5, -3]})",
                  [](const Probe& p, const Tree&) { EXPECT_EQ(p.v3, engine::Vec3(1.0f, 2.5f, -3.0f)); }},
        RoundTrip{"RotationInEulerDegrees", R"({"q": [0, 0, 90]})",
                  [](const Probe& p, const Tree&) {
                    // Checks the rotation by what it does: 90 degrees about z carries (1, 0, 0) to
                    // (0, 1, 0). This also shows that the file's angles are read as degrees, since
                    // 90 radians would land elsewhere.
                    engine::Vec3 turned = p.q * engine::Vec3(1.0f, 0.0f, 0.0f);
                    EXPECT_NEAR(turned.x, 0.0f, 1e-5f);
                    EXPECT_NEAR(turned.y, 1.0f, 1e-5f);
                  }},
        RoundTrip{"ColorRgba", R"({"color": [0.1, 0.2, 0.3, 0.4]})",
                  [](const Probe& p, const Tree&) { EXPECT_EQ(p.color, (engine::Color{0.1f, 0.2f, 0.3f, 0.4f})); }},
        RoundTrip{"ColorRgbIsOpaque", R"({"color": [0, 0.5, 1]})",
                  [](const Probe& p, const Tree&) { EXPECT_EQ(p.color, (engine::Color{0.0f, 0.5f, 1.0f, 1.0f})); }},
        RoundTrip{"EnumByName", R"({"kind": "Minus"})", [](const Probe& p, const Tree&) { EXPECT_EQ(p.kind, Kind::Minus); }},
        RoundTrip{"FlagsByName", R"({"points": "Point02"})",
                  [](const Probe& p, const Tree&) { EXPECT_EQ(p.points, Points::Point02); }},
        RoundTrip{"FlagsByListOfNames", R"({"points": ["Point01", "Point03"]})",
                  [](const Probe& p, const Tree&) { EXPECT_EQ(static_cast<unsigned>(p.points), 5u); }},
        RoundTrip{"FlagsByInteger", R"({"points": 6})",
                  [](const Probe& p, const Tree&) { EXPECT_EQ(static_cast<unsigned>(p.points), 6u); }},
        RoundTrip{"ListReplacesTheDefault", R"({"ints": [4, 5, 6]})",
                  [](const Probe& p, const Tree&) { EXPECT_EQ(p.ints, (std::vector<int>{4, 5, 6})); }},
        RoundTrip{"EmptyList", R"({"ints": []})", [](const Probe& p, const Tree&) { EXPECT_TRUE(p.ints.empty()); }},
        RoundTrip{"ListOfBools", R"({"bools": [true, false, true]})",
                  [](const Probe& p, const Tree&) { EXPECT_EQ(p.bools, (std::vector<bool>{true, false, true})); }},
        RoundTrip{"FixedArray", R"({"pair": [7, 8]})",
                  [](const Probe& p, const Tree&) { EXPECT_EQ(p.pair, (std::array<float, 2>{7.0f, 8.0f})); }},
        RoundTrip{"OptionalSet", R"({"maybe": 4})", [](const Probe& p, const Tree&) { EXPECT_EQ(p.maybe, 4); }},
        RoundTrip{"OptionalNull", R"({"maybe": null})", [](const Probe& p, const Tree&) { EXPECT_FALSE(p.maybe); }},
        RoundTrip{"RecordKeepsDefaultsOfUnlistedFields", R"({"slot": {"kind": "Up"}})",
                  [](const Probe& p, const Tree&) {
                    EXPECT_EQ(p.slot.kind, Kind::Up);
                    // The JSON gives just the kind, so 7 is the record's own default and must
                    // survive the partial read.
                    EXPECT_EQ(p.slot.rate, 7);
                  }},
        RoundTrip{"ListOfRecordsWithEmptySlots", R"({"slots": [{"rate": 2, "mat": [1, 0, 0]}, null]})",
                  [](const Probe& p, const Tree&) {
                    // The size and the first slot are asserted before they are used. In a lambda,
                    // ASSERT leaves the lambda and not the whole test, which is enough here
                    // because nothing follows the check.
                    ASSERT_EQ(p.slots.size(), 2u);
                    ASSERT_TRUE(p.slots[0]);
                    EXPECT_EQ(p.slots[0]->rate, 2);
                    EXPECT_EQ(p.slots[0]->mat, (engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
                    // A null entry becomes an empty slot and still counts towards the size, so
                    // later entries keep their index.
                    EXPECT_FALSE(p.slots[1]);
                  }},
        RoundTrip{"ObjectReferenceByPath", R"({"object": "Body"})",
                  [](const Probe& p, const Tree& t) { EXPECT_EQ(p.object.Get(), &t.body); }},
        RoundTrip{"ObjectReferenceToTheRoot", R"({"object": "."})",
                  [](const Probe& p, const Tree& t) { EXPECT_EQ(p.object.Get(), &t.root); }},
        RoundTrip{"EmptyPathIsTheRoot", R"({"object": ""})",
                  [](const Probe& p, const Tree& t) { EXPECT_EQ(p.object.Get(), &t.root); }},
        RoundTrip{"NullReference", R"({"object": null})", [](const Probe& p, const Tree&) { EXPECT_EQ(p.object, nullptr); }},
        RoundTrip{"ComponentReference", R"({"marker": "Body"})",
                  [](const Probe& p, const Tree& t) { EXPECT_EQ(p.marker.Get(), &t.marker); }},
        RoundTrip{"ListOfReferences", R"({"objects": ["Body", ".", null]})",
                  [](const Probe& p, const Tree& t) {
                    ASSERT_EQ(p.objects.size(), 3u);
                    EXPECT_EQ(p.objects[0].Get(), &t.body);
                    EXPECT_EQ(p.objects[1].Get(), &t.root);
                    // As with record slots, a null reference keeps its place in the list and is
                    // not dropped.
                    EXPECT_EQ(p.objects[2], nullptr);
                  }},
        RoundTrip{"PrivateFieldThroughTheFriend", R"({"secret": 11})",
                  [](const Probe& p, const Tree&) { EXPECT_EQ(p.secret(), 11); }},
        RoundTrip{"UnlistedFieldsKeepConstructorValues", R"({})",
                  [](const Probe& p, const Tree&) {
                    // These are the constructor's values, and the cases above use different ones.
                    // With i starting at 1, reading -42 or 3 cannot succeed by leaving the field
                    // alone.
                    EXPECT_EQ(p.i, 1);
                    EXPECT_EQ(p.s, "default");
                    EXPECT_EQ(p.ints, std::vector<int>{9});
                    EXPECT_EQ(p.secret(), 3);
                  }}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// Each row holds a single fault, so the expected message does not depend on the order in which
// fields are read.
struct BadValue {
  const char* name;
  const char* json;
  const char* message;  // the whole message
};

class BadValues : public ::testing::TestWithParam<BadValue> {};

// Expects the full text, so changing the wording of a message in the registry means changing the
// matching row as well.
TEST_P(BadValues, FailWithFileObjectAndField) {
  Tree tree;
  try {
    tree.Read(GetParam().json);
    FAIL() << "no error for " << GetParam().json;
  } catch (const engine::AssetError& e) {
    // The left side is a std::string, so the texts are compared and not the two pointers.
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// Messages run from file to object to field, with list entries counted from 0: the second record's
// rate is "Probe.slots[1].rate". The integer 3000000000 has its own message because it is whole
// but above 2147483647, the largest 32-bit int. Kind refuses the integer that the flag enum Points
// accepts. The prefab row fails because the tree's context was given no asset folder to load from.
INSTANTIATE_TEST_SUITE_P(
    Registry, BadValues,
    ::testing::Values(
        BadValue{"IntRejectsFraction", R"({"i": 1.5})", "probe.json: Root: Probe.i: expected an integer, got 1.5"},
        BadValue{"IntRejectsString", R"({"i": "x"})", R"(probe.json: Root: Probe.i: expected an integer, got "x")"},
        BadValue{"IntOutOfRange", R"({"i": 3000000000})",
                 "probe.json: Root: Probe.i: expected an integer in range, got 3000000000"},
        BadValue{"BoolRejectsNumber", R"({"b": 1})", "probe.json: Root: Probe.b: expected true or false, got 1"},
        BadValue{"Vec3NeedsThree", R"({"v3": [1, 2]})", "probe.json: Root: Probe.v3: expected [x, y, z], got [1,2]"},
        BadValue{"ColorChannelOutOfRange", R"({"color": [2, 0, 0]})",
                 "probe.json: Root: Probe.color: expected colour channels from 0 to 1, got [2,0,0]"},
        BadValue{"UnknownEnumName", R"({"kind": "Sideways"})",
                 R"(probe.json: Root: Probe.kind: "Sideways" is not a Kind (one of None, Up, Minus))"},
        BadValue{"PlainEnumRejectsInteger", R"({"kind": 1})", "probe.json: Root: Probe.kind: expected a Kind name, got 1"},
        BadValue{"FlagListEntry", R"({"points": ["Point01", "Nope"]})",
                 R"(probe.json: Root: Probe.points[1]: "Nope" is not a Points (one of None, Point01, Point02, Point03))"},
        BadValue{"FixedArraySize", R"({"pair": [1, 2, 3]})",
                 "probe.json: Root: Probe.pair: expected a list of 2, got [1,2,3]"},
        BadValue{"NestedRecordField", R"({"slots": [{"rate": 1}, {"rate": "x"}]})",
                 R"(probe.json: Root: Probe.slots[1].rate: expected an integer, got "x")"},
        BadValue{"UnknownRecordField", R"({"slot": {"rat": 1}})", "probe.json: Root: Probe.slot.rat: unknown field of Slot"},
        BadValue{"UnknownField", R"({"rat": 1})", "probe.json: Root: Probe.rat: unknown field"},
        BadValue{"DanglingObjectReference", R"({"object": "Body/Missing"})",
                 R"(probe.json: Root: Probe.object: no object at "Body/Missing" in this file)"},
        BadValue{"ReferenceToObjectWithoutTheComponent", R"({"marker": "."})",
                 R"(probe.json: Root: Probe.marker: the object at "." has no Marker)"},
        BadValue{"ReferenceNotAString", R"({"object": 3})", "probe.json: Root: Probe.object: expected an object path, got 3"},
        BadValue{"PrefabWithoutAssetFolder", R"({"prefab": "prefabs/ball"})",
                 "probe.json: Root: Probe.prefab: an asset reference cannot be read here (no asset folder)"}),
    [](const ::testing::TestParamInfo<BadValue>& info) { return std::string(info.param.name); });

TEST(Registry, UnknownComponentTypeNamesTheType) {
  Tree tree;
  try {
    engine::TypeRegistry::Instance().AddComponent(tree.root, Json::parse(R"({"type": "Nothing"})"), tree.ctx);
    FAIL();
  } catch (const engine::AssetError& e) {
    // The type is looked up before there is a field to blame, so the message stops at the object.
    EXPECT_EQ(std::string(e.what()), R"(probe.json: Root: unknown component type "Nothing")");
  }
}

TEST(Registry, LooksUpTypesByNameAndByType) {
  const engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
  const engine::TypeInfo* probe = registry.FindComponent("Probe");
  ASSERT_NE(probe, nullptr);
  EXPECT_TRUE(probe->isComponent());
  // Both lookups must lead to the same entry, so the pointers themselves are compared.
  EXPECT_EQ(probe, registry.Find(typeid(Probe)));
  // The field is registered even though code outside reads it through the secret() accessor. A
  // name that was not registered gives null and does not throw.
  EXPECT_NE(probe->FindField("secret"), nullptr);
  EXPECT_EQ(probe->FindField("nothing"), nullptr);
  // Records are no components: a file cannot add one to an object.
  EXPECT_EQ(registry.FindComponent("Slot"), nullptr);
  // The record is still registered and can be found by its C++ type, just not by name as a
  // component.
  ASSERT_NE(registry.Find(typeid(Slot)), nullptr);
  EXPECT_FALSE(registry.Find(typeid(Slot))->isComponent());
  ASSERT_NE(registry.FindEnum(typeid(Points)), nullptr);
  // This mark separates the two enums: Points may be written as a list of names or an integer,
  // while Kind takes one name.
  EXPECT_TRUE(registry.FindEnum(typeid(Points))->flags);
  EXPECT_FALSE(registry.FindEnum(typeid(Kind))->flags);
  std::vector<std::string> names = registry.ComponentNames();
  // The names come back in sorted order, so the result does not depend on the order in which types
  // were registered.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_NE(std::find(names.begin(), names.end(), "Marker"), names.end());
}

TEST(Registry, DisabledComponentFromFile) {
  Tree tree;
  // "enabled" is read next to the component's own fields and is not refused as an unknown one.
  // Turning the component off does not stop the rest from being read, so value still becomes 2.
  auto added = engine::TypeRegistry::Instance().AddComponent(tree.root, Json::parse(R"({"type": "Marker", "enabled": false, "value": 2})"), tree.ctx);
  EXPECT_FALSE(added.component.enabled());
  EXPECT_EQ(static_cast<Marker&>(added.component).value, 2);
}

// EXPECT_DEATH runs the statement in a child process, so the second registration and the exit it
// causes do not reach the registry used by the other tests. The given text must appear in what the
// child writes to stderr. GoogleTest runs suites whose names end in DeathTest ahead of the others.
TEST(RegistryDeathTest, ATypeRegisteredTwiceStopsTheProgram) {
  // Two registrations of one name would let a file mean different things from build to build.
  EXPECT_DEATH(engine::TypeRegistry::Instance().RegisterComponent<Marker>("Marker", +[](engine::TypeBuilder<Marker>&) {}),
               "registered twice");
}

TEST(Registry, StripsNamespacesFromRegisteredNames) {
  // Drops what stands before the name together with the "::", so files can use the short name
  // whatever namespace the type lives in.
  EXPECT_EQ(engine::TypeRegistry::StripNamespace("game::StageSetting"), "StageSetting");
  // A name without a namespace must come through unchanged.
  EXPECT_EQ(engine::TypeRegistry::StripNamespace("StageSetting"), "StageSetting");
}

}  // namespace
}  // namespace assets_test
