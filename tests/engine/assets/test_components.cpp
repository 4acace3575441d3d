/*
 * Registers the asset tests' components, records, enum and flags with the names their fields have
 * in JSON, and adds a scene section that stores one number. A loaded file fills the fields through
 * these names, so renaming one here breaks the documents that use it. The static variables are
 * shared by the whole test process and nothing here resets them, so tests must not count on their
 * starting values.
 */
#include "tests/engine/assets/test_components.h"

#include "engine/assets/scene_section.h"

namespace assets_test {

int Waker::awakeCount = 0;
bool Flaky::failing = false;
int lastSectionValue = 0;

void Waker::Awake() {
  ++awakeCount;
  // With no probe to reach, `probeIAtAwake` keeps its -1, which differs from the 1 that a Probe
  // starts with.
  if (Probe* p = probe.Get()) {
    probeIAtAwake = p->i;
    probeMarkerSetAtAwake = p->marker != nullptr;
  }
}

ENGINE_REGISTER_ENUM(Kind, {"None", Kind::None}, {"Up", Kind::Up}, {"Minus", Kind::Minus});
ENGINE_REGISTER_FLAGS(Points, {"None", Points::None}, {"Point01", Points::Point01}, {"Point02", Points::Point02},
                      {"Point03", Points::Point03});

ENGINE_REGISTER_RECORD(Slot) {
  type.Field("kind", &Slot::kind).Field("rate", &Slot::rate).Field("mat", &Slot::mat);
}

ENGINE_REGISTER_COMPONENT(Marker) { type.Field("value", &Marker::value); }

// `secret_` is private; the ENGINE_REFLECT_FRIEND line in Probe is what lets its address be taken
// here.
ENGINE_REGISTER_COMPONENT(Probe) {
  type.Field("i", &Probe::i)
      .Field("f", &Probe::f)
      .Field("d", &Probe::d)
      .Field("b", &Probe::b)
      .Field("s", &Probe::s)
      .Field("v2", &Probe::v2)
      .Field("v3", &Probe::v3)
      .Field("q", &Probe::q)
      .Field("color", &Probe::color)
      .Field("kind", &Probe::kind)
      .Field("points", &Probe::points)
      .Field("ints", &Probe::ints)
      .Field("bools", &Probe::bools)
      .Field("pair", &Probe::pair)
      .Field("maybe", &Probe::maybe)
      .Field("slots", &Probe::slots)
      .Field("slot", &Probe::slot)
      .Field("object", &Probe::object)
      .Field("marker", &Probe::marker)
      .Field("objects", &Probe::objects)
      .Field("prefab", &Probe::prefab)
      .Field("secret", &Probe::secret_);
}

ENGINE_REGISTER_COMPONENT(Waker) { type.Field("probe", &Waker::probe); }

ENGINE_REGISTER_COMPONENT(FlakyHolder) { type.Field("flaky", &FlakyHolder::flaky); }

ENGINE_REGISTER_RECORD(RankingEntry) { type.Field("name", &RankingEntry::name).Field("flag", &RankingEntry::flag); }
ENGINE_REGISTER_RECORD(Ranking) { type.Field("entries", &Ranking::entries); }

namespace {
// The variable exists for its initialiser, which registers the section during static
// initialisation.
[[maybe_unused]] const bool sectionRegistered =
    engine::RegisterSceneSection("testSection", [](engine::Scene&, const engine::Json& j, engine::LoadContext& ctx) {
      // Checked before j.at, which would throw the JSON library's own error for a missing key.
      if (!j.is_object() || !j.contains("value")) ctx.Fail("testSection needs a value");
      // Must be a named local, so that it still lives while ReadValue runs.
      engine::LoadContext::FieldScope at(ctx, "value");
      engine::ReadValue(j.at("value"), lastSectionValue, ctx);
    });
}  // namespace

}  // namespace assets_test
