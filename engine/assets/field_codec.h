#pragma once
// How a field's JSON value becomes a C++ value. One FieldCodec<T> per field type:
//
//   static void Read(const Json& j, T& out, LoadContext& ctx);   // errors through ctx.Fail
//
// Codecs read into `out` in place (a vector is sized first, then each element is read where it
// lives). Other modules add types by specialising FieldCodec in namespace engine.
//
// Built in: int, float, double, bool, std::string, Vec2/Vec3/Vec4 ([x, y, z]), Quat (Euler degrees
// [x, y, z]), Color ([r, g, b, a] or [r, g, b], 0..1), registered enums and flag enums, registered
// records, std::vector, std::array, std::optional (null is empty), Ref<GameObject> and Ref<T> of
// a component (object paths), PrefabRef (resource paths).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/assets/load_context.h"
#include "engine/assets/prefab_ref.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

namespace detail {
// Registry lookups the generic codecs need (engine/assets/registry.cpp).
void ReadRegisteredRecord(std::type_index type, void* out, const Json& j, LoadContext& ctx);
int64_t ReadRegisteredEnum(std::type_index type, const Json& j, LoadContext& ctx);
std::string RegisteredNameOf(std::type_index type);
}  // namespace detail

// Anything without a codec of its own is read as a registered record (ENGINE_REGISTER_RECORD).
template <class T>
struct FieldCodec {
  static_assert(std::is_class_v<T> && std::is_default_constructible_v<T>,
                "no FieldCodec for this field type: specialise engine::FieldCodec or register it");
  static void Read(const Json& j, T& out, LoadContext& ctx) { detail::ReadRegisteredRecord(typeid(T), &out, j, ctx); }
};

// Reads one value with its codec.
template <class T>
void ReadValue(const Json& j, T& out, LoadContext& ctx) {
  FieldCodec<T>::Read(j, out, ctx);
}

template <>
struct FieldCodec<int> {
  static void Read(const Json& j, int& out, LoadContext& ctx);
};
template <>
struct FieldCodec<float> {
  static void Read(const Json& j, float& out, LoadContext& ctx);
};
template <>
struct FieldCodec<double> {
  static void Read(const Json& j, double& out, LoadContext& ctx);
};
template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vec2> {
  static void Read(const Json& j, Vec2& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vec3> {
  static void Read(const Json& j, Vec3& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vec4> {
  static void Read(const Json& j, Vec4& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Quat> {
  static void Read(const Json& j, Quat& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& out, LoadContext& ctx);
};
template <>
struct FieldCodec<PrefabRef> {
  static void Read(const Json& j, PrefabRef& out, LoadContext& ctx);
};

// Enums registered with ENGINE_REGISTER_ENUM (a name) or ENGINE_REGISTER_FLAGS (a name, a list of
// names ORed together, or an integer).
template <class E>
  requires std::is_enum_v<E>
struct FieldCodec<E> {
  static void Read(const Json& j, E& out, LoadContext& ctx) {
    out = static_cast<E>(detail::ReadRegisteredEnum(typeid(E), j, ctx));
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) ctx.FailExpected("a list", j);
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      LoadContext::FieldScope at(ctx, i);
      if constexpr (std::is_same_v<T, bool>) {
        bool value = false;  // vector<bool> hands out proxies, not references
        FieldCodec<bool>::Read(j[i], value, ctx);
        out[i] = value;
      } else {
        FieldCodec<T>::Read(j[i], out[i], ctx);
      }
    }
  }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static void Read(const Json& j, std::array<T, N>& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N) ctx.FailExpected("a list of " + std::to_string(N), j);
    for (size_t i = 0; i < N; ++i) {
      LoadContext::FieldScope at(ctx, i);
      FieldCodec<T>::Read(j[i], out[i], ctx);
    }
  }
};

template <class T>
struct FieldCodec<std::optional<T>> {
  static void Read(const Json& j, std::optional<T>& out, LoadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    out.emplace();
    FieldCodec<T>::Read(j, *out, ctx);
  }
};

namespace detail {
// The object a reference names: "" or "." is the file's root; null leaves nullptr.
GameObject* ReadObjectPath(const Json& j, LoadContext& ctx);
[[noreturn]] void FailMissingComponent(const Json& j, std::type_index type, LoadContext& ctx);
}  // namespace detail

template <>
struct FieldCodec<Ref<GameObject>> {
  static void Read(const Json& j, Ref<GameObject>& out, LoadContext& ctx) { out = detail::ReadObjectPath(j, ctx); }
};

// A component reference: the path of the object carrying it; its first component of type T.
template <class T>
  requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
  static void Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
    GameObject* object = detail::ReadObjectPath(j, ctx);
    if (object == nullptr) {
      out = nullptr;
      return;
    }
    T* component = object->GetComponent<T>();
    if (component == nullptr) detail::FailMissingComponent(j, typeid(T), ctx);
    out = component;
  }
};

}  // namespace engine
