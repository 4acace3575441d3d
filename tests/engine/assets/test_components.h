#pragma once
// Component, record and enum types registered for the asset tests.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/registry.h"

namespace assets_test {

enum class Kind { None, Up, Minus };
enum class Points : unsigned { None = 0, Point01 = 1, Point02 = 2, Point03 = 4 };

struct Slot {
  Kind kind = Kind::None;
  int rate = 7;
  engine::Color mat = engine::Color::White();
};

class Marker : public engine::Component {
 public:
  int value = 0;
};

// One field of every kind the registry reads.
class Probe : public engine::Component {
 public:
  ENGINE_REFLECT_FRIEND(Probe);

  int i = 1;
  float f = 0.5f;
  double d = 0.25;
  bool b = false;
  std::string s = "default";
  engine::Vec2 v2{0.0f};
  engine::Vec3 v3{0.0f};
  engine::Quat q = engine::IdentityRotation();
  engine::Color color = engine::Color::White();
  Kind kind = Kind::None;
  Points points = Points::None;
  std::vector<int> ints{9};
  std::vector<bool> bools;
  std::array<float, 2> pair{1.0f, 2.0f};
  std::optional<int> maybe;
  std::vector<std::optional<Slot>> slots;
  Slot slot;
  engine::Ref<engine::GameObject> object;
  engine::Ref<Marker> marker;
  std::vector<engine::Ref<engine::GameObject>> objects;
  engine::PrefabRef prefab;

  int secret() const { return secret_; }

 private:
  int secret_ = 3;
};

// Records what it saw when it woke, to show fields are wired before any Awake.
class Waker : public engine::Component {
 public:
  engine::Ref<Probe> probe;
  int probeIAtAwake = -1;
  bool probeMarkerSetAtAwake = false;
  static int awakeCount;

 protected:
  void Awake() override;
};

// A field whose codec fails while `failing` is set: lets a test break a build that LoadPrefab's
// check accepted, to see what Instantiate leaves behind.
struct Flaky {
  int value = 0;
  static bool failing;
};

class FlakyHolder : public engine::Component {
 public:
  Flaky flaky;
};

struct RankingEntry {
  std::string name;
  int flag = 0;
};
struct Ranking {
  std::vector<RankingEntry> entries;
};

// The last value the scene section "testSection" carried.
extern int lastSectionValue;

}  // namespace assets_test

template <>
struct engine::FieldCodec<assets_test::Flaky> {
  static void Read(const Json& j, assets_test::Flaky& out, LoadContext& ctx) {
    if (assets_test::Flaky::failing) ctx.Fail("flaky field failed");
    ReadValue(j, out.value, ctx);
  }
};
