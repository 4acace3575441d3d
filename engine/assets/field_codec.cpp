/*
 * Reads JSON values into the built-in field types, checking kind, length and range before a value
 * is used. Vectors, rotations and colours share ReadNumbers, while prefab and object references
 * are looked up through the LoadContext. Faults are reported through that context, and the code
 * after each check relies on the failing call not returning.
 */
#include "engine/assets/field_codec.h"

#include <cmath>
#include <limits>

#include "engine/assets/assets.h"

namespace engine {
namespace {

// A list of exactly `count` numbers (or, when minCount < count, at least minCount).
void ReadNumbers(const Json& j, float* out, size_t minCount, size_t count, const char* what, LoadContext& ctx) {
  // This bound protects the caller's storage, as the loop writes one float per list element.
  // Elements past a short list keep what the caller put there.
  if (!j.is_array() || j.size() < minCount || j.size() > count) ctx.FailExpected(what, j);
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) ctx.FailExpected(what, j);
    out[i] = j[i].get<float>();
  }
}

}  // namespace

void FieldCodec<int>::Read(const Json& j, int& out, LoadContext& ctx) {
  // Writers that only know doubles put 3.0 for 3; 1.5 is no integer.
  double value = 0.0;
  if (j.is_number_integer()) {
    // Must come before the conversion to int64_t: 18446744073709551615 would turn into -1 there
    // and pass the range test below.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
      ctx.FailExpected("an integer in range", j);
    }
    value = static_cast<double>(j.get<int64_t>());
  } else if (j.is_number_float()) {
    value = j.get<double>();
    // 1.5 truncates to 1 and is refused; 1e300 equals its own truncation and is caught by the
    // range test instead.
    if (std::trunc(value) != value) ctx.FailExpected("an integer", j);
  } else {
    ctx.FailExpected("an integer", j);
  }
  // Casting a double outside int's range is undefined, so the test is made on the double. It holds
  // every int exactly, so nothing is lost on the way.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    ctx.FailExpected("an integer in range", j);
  }
  out = static_cast<int>(value);
}

void FieldCodec<float>::Read(const Json& j, float& out, LoadContext& ctx) {
  if (!j.is_number()) ctx.FailExpected("a number", j);
  out = j.get<float>();
}

void FieldCodec<double>::Read(const Json& j, double& out, LoadContext& ctx) {
  if (!j.is_number()) ctx.FailExpected("a number", j);
  out = j.get<double>();
}

void FieldCodec<bool>::Read(const Json& j, bool& out, LoadContext& ctx) {
  if (!j.is_boolean()) ctx.FailExpected("true or false", j);
  out = j.get<bool>();
}

void FieldCodec<std::string>::Read(const Json& j, std::string& out, LoadContext& ctx) {
  if (!j.is_string()) ctx.FailExpected("a string", j);
  out = j.get_ref<const std::string&>();
}

void FieldCodec<Vec2>::Read(const Json& j, Vec2& out, LoadContext& ctx) {
  // Filled through a pointer to x, which needs the components to lie side by side in x, y order;
  // Vec3 and Vec4 rely on the same.
  ReadNumbers(j, &out.x, 2, 2, "[x, y]", ctx);
}

void FieldCodec<Vec3>::Read(const Json& j, Vec3& out, LoadContext& ctx) {
  ReadNumbers(j, &out.x, 3, 3, "[x, y, z]", ctx);
}

void FieldCodec<Vec4>::Read(const Json& j, Vec4& out, LoadContext& ctx) {
  ReadNumbers(j, &out.x, 4, 4, "[x, y, z, w]", ctx);
}

void FieldCodec<Quat>::Read(const Json& j, Quat& out, LoadContext& ctx) {
  Vec3 degrees{0.0f};
  ReadNumbers(j, &degrees.x, 3, 3, "Euler degrees [x, y, z]", ctx);
  // Files hold degrees and the quaternion is built from radians: 90 becomes about 1.5708.
  out = Quat(glm::radians(degrees));
}

void FieldCodec<Color>::Read(const Json& j, Color& out, LoadContext& ctx) {
  // Alpha starts at 1, so [r, g, b] gives an opaque colour.
  float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  ReadNumbers(j, rgba, 3, 4, "a colour [r, g, b, a] or [r, g, b]", ctx);
  for (float c : rgba) {
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(c >= 0.0f && c <= 1.0f)) ctx.FailExpected("colour channels from 0 to 1", j);
  }
  out = {rgba[0], rgba[1], rgba[2], rgba[3]};
}

void FieldCodec<PrefabRef>::Read(const Json& j, PrefabRef& out, LoadContext& ctx) {
  if (j.is_null()) {
    out = PrefabRef();
    return;
  }
  if (!j.is_string()) ctx.FailExpected("a resource path", j);
  Assets& assets = ctx.assets();
  try {
    // Loads the named prefab at once, so reading one file can compile others. Its error is passed
    // on through this context, as a fault of the field that named it.
    out = assets.LoadPrefab(j.get_ref<const std::string&>());
  } catch (const AssetError& e) {
    ctx.Fail(e.what());
  }
}

namespace detail {

GameObject* ReadObjectPath(const Json& j, LoadContext& ctx) {
  // Null is the one way to get nullptr back; a path that matches no object fails, so a misspelt
  // reference is not taken for an empty one.
  if (j.is_null()) return nullptr;
  if (!j.is_string()) ctx.FailExpected("an object path", j);
  const std::string& path = j.get_ref<const std::string&>();
  GameObject* found = ctx.FindObject(path);
  if (found == nullptr) ctx.Fail("no object at \"" + path + "\" in this file");
  return found;
}

void FailMissingComponent(const Json& j, std::type_index type, LoadContext& ctx) {
  ctx.Fail("the object at " + j.dump() + " has no " + RegisteredNameOf(type));
}

}  // namespace detail
}  // namespace engine
