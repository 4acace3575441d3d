#pragma once
// The component registry: every type that scene and prefab files may name registers its
// serialisable fields once, from a static initialiser in its own .cpp:
//
//   ENGINE_REGISTER_ENUM(RateBoxKindEnum, {"None", RateBoxKindEnum::None}, {"Up", RateBoxKindEnum::Up});
//   ENGINE_REGISTER_FLAGS(CheckPointEnum, {"None", CheckPointEnum::None}, {"Point01", CheckPointEnum::Point01});
//   ENGINE_REGISTER_RECORD(RateUpBoxData) {
//     type.Field("kind", &RateUpBoxData::kind).Field("rate", &RateUpBoxData::rate);
//   }
//   ENGINE_REGISTER_COMPONENT(StageSetting) {
//     type.Field("timeScale", &StageSetting::timeScale);
//   }
//
// Use the macros in the namespace that declares the type. A type whose registered fields are
// private declares ENGINE_REFLECT_FRIEND(StageSetting); inside its class.
//
// In a file, a component is { "type": "StageSetting", "<field>": value, ..., "enabled": false };
// the listed fields are read, the others keep what the constructor gave them.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/assets/field_codec.h"
#include "engine/assets/load_context.h"
#include "engine/assets/prefab_ref.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/interned.h"

namespace engine {

// One serialisable field: its name and how to read it into an object of its type.
struct FieldInfo {
  std::string name;
  std::function<void(const Json& j, void* object, LoadContext& ctx)> read;
};

// A component just added by the registry: the Component base and the object as its own type.
struct ComponentInstance {
  Component& component;
  void* object;
};

// The reflection table of one registered component or record type.
class TypeInfo {
 public:
  TypeInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

  const std::string& name() const { return name_; }
  std::type_index type() const { return type_; }
  bool isComponent() const { return add_ != nullptr; }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const FieldInfo* FindField(std::string_view name) const;

  // Adds a default-constructed component of this type (components only).
  ComponentInstance AddTo(GameObject& object) const { return add_(object); }
  // The size and alignment of a component of this type (components only): its room in a clone's
  // block.
  size_t size() const { return size_; }
  size_t align() const { return align_; }
  // The component as this type when it is exactly of this type, else nullptr (components only).
  void* Cast(Component& component) const { return typeid(component) == type_ ? cast_(component) : nullptr; }

  // Reads every member of `j` (an object) as a field of `object` (of this type). An unknown
  // field or a value of the wrong form fails through ctx. `skip` names keys that belong to the
  // caller ("type" and "enabled" of a component).
  void ReadFields(const Json& j, void* object, LoadContext& ctx,
                  std::initializer_list<std::string_view> skip = {}) const;

  // Used by TypeBuilder.
  void AddField(std::string_view name, std::function<void(const Json&, void*, LoadContext&)> read);
  void SetFactory(ComponentInstance (*add)(GameObject&), void* (*cast)(Component&), size_t size, size_t align) {
    add_ = add;
    cast_ = cast;
    size_ = size;
    align_ = align;
  }

 private:
  std::string name_;
  std::type_index type_;
  std::vector<FieldInfo> fields_;
  ComponentInstance (*add_)(GameObject&) = nullptr;
  void* (*cast_)(Component&) = nullptr;
  size_t size_ = 0;
  size_t align_ = 0;
};

// What a registration body fills in: `type.Field("name", &T::member)...`.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A member of T (or of a base of T) read with FieldCodec<M>.
  template <class C, class M>
  TypeBuilder& Field(std::string_view name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base of it");
    info_.AddField(name, [member](const Json& j, void* object, LoadContext& ctx) {
      T& self = *static_cast<T*>(object);
      FieldCodec<M>::Read(j, static_cast<C&>(self).*member, ctx);
    });
    return *this;
  }
  // The same, and then `check(value)`: a non-empty message refuses the value, told with the file,
  // the object and the field ("must be above 0, got 0").
  template <class C, class M, class Check>
    requires std::is_invocable_r_v<std::string, Check, const M&>
  TypeBuilder& Field(std::string_view name, M C::*member, Check check) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base of it");
    info_.AddField(name, [member, check](const Json& j, void* object, LoadContext& ctx) {
      M& value = static_cast<C&>(*static_cast<T*>(object)).*member;
      FieldCodec<M>::Read(j, value, ctx);
      if (const std::string refused = check(value); !refused.empty()) ctx.Fail(refused);
    });
    return *this;
  }

  // A member of the settings record that the object holds interned in `handle` (shared with the
  // objects of the same settings): read into a copy, which the object holds from then on.
  template <class C, class S, class M>
  TypeBuilder& Field(std::string_view name, Interned<S> C::*handle, M S::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base of it");
    info_.AddField(name, [handle, member](const Json& j, void* object, LoadContext& ctx) {
      Interned<S>& held = static_cast<C&>(*static_cast<T*>(object)).*handle;
      held.Edit([&](S& settings) { FieldCodec<M>::Read(j, settings.*member, ctx); });
    });
    return *this;
  }

  // A field that `read(json, object, ctx)` reads itself: for a value the object keeps in its own
  // form (shared with others, say) rather than in a member of the field's type.
  template <class Read>
    requires std::is_invocable_v<Read, const Json&, T&, LoadContext&>
  TypeBuilder& Field(std::string_view name, Read read) {
    info_.AddField(name, [read](const Json& j, void* object, LoadContext& ctx) { read(j, *static_cast<T*>(object), ctx); });
    return *this;
  }

  const TypeInfo& info() const { return info_; }

 private:
  TypeInfo& info_;
};

// The names and values of one registered enum.
struct EnumInfo {
  std::string name;
  bool flags = false;  // bit flags: also a list of names (ORed) or an integer
  std::vector<std::pair<std::string, int64_t>> values;

  const int64_t* Find(std::string_view valueName) const;
};

template <class E>
struct EnumEntry {
  std::string_view name;
  E value;
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  // Lookups. nullptr when nothing of that name or type is registered.
  const TypeInfo* FindComponent(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  const EnumInfo* FindEnum(std::type_index type) const;
  std::vector<std::string> ComponentNames() const;  // sorted

  // Adds the component that `j` describes ({"type": "...", fields..., "enabled": bool}) to
  // `object` and reads its fields. Fails through ctx on an unknown type or field or a bad value.
  ComponentInstance AddComponent(GameObject& object, const Json& j, LoadContext& ctx) const;

  // Registration (the macros call these; a duplicate name is a programming error and aborts).
  template <class T>
  bool RegisterComponent(std::string_view name, void (*describe)(TypeBuilder<T>&)) {
    static_assert(std::is_base_of_v<Component, T>, "ENGINE_REGISTER_COMPONENT needs a Component");
    static_assert(std::is_default_constructible_v<T>, "a registered component needs a default constructor");
    TypeInfo& info = Add(name, typeid(T), true);
    info.SetFactory(
        [](GameObject& object) -> ComponentInstance {
          T& added = object.AddComponent<T>();
          return {added, &added};
        },
        [](Component& component) -> void* { return static_cast<T*>(&component); }, sizeof(T), alignof(T));
    TypeBuilder<T> builder(info);
    describe(builder);
    return true;
  }
  template <class T>
  bool RegisterRecord(std::string_view name, void (*describe)(TypeBuilder<T>&)) {
    static_assert(std::is_default_constructible_v<T>, "a registered record needs a default constructor");
    TypeInfo& info = Add(name, typeid(T), false);
    TypeBuilder<T> builder(info);
    describe(builder);
    return true;
  }
  template <class E>
  bool RegisterEnum(std::string_view name, bool flags, std::initializer_list<EnumEntry<E>> entries) {
    static_assert(std::is_enum_v<E>);
    EnumInfo info{std::string(StripNamespace(name)), flags, {}};
    for (const EnumEntry<E>& e : entries) info.values.emplace_back(std::string(e.name), static_cast<int64_t>(e.value));
    AddEnum(typeid(E), std::move(info));
    return true;
  }

  // "game::StageSetting" -> "StageSetting".
  static std::string_view StripNamespace(std::string_view name);

 private:
  TypeRegistry() = default;
  TypeInfo& Add(std::string_view name, std::type_index type, bool component);
  void AddEnum(std::type_index type, EnumInfo info);

  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, const TypeInfo*> components_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
  std::unordered_map<std::type_index, EnumInfo> enums_;
};

}  // namespace engine

#define ENGINE_REGISTRY_CAT2(a, b) a##b
#define ENGINE_REGISTRY_CAT(a, b) ENGINE_REGISTRY_CAT2(a, b)

// Inside a class: lets its registration read private fields.
#define ENGINE_REFLECT_FRIEND(T) friend void EngineDescribeType(::engine::TypeBuilder<T>& type)

// The shared shape of the two macros below: declare the body, register it at start-up, define it.
#define ENGINE_REGISTER_TYPE_(T, Register)                                                           \
  void EngineDescribeType(::engine::TypeBuilder<T>& type);                                           \
  namespace {                                                                                        \
  [[maybe_unused]] const bool ENGINE_REGISTRY_CAT(engineRegisteredType_, __COUNTER__) =              \
      ::engine::TypeRegistry::Instance().Register<T>(                                                \
          #T, +[](::engine::TypeBuilder<T>& type) { EngineDescribeType(type); });                    \
  }                                                                                                  \
  void EngineDescribeType(::engine::TypeBuilder<T>& type)

// ENGINE_REGISTER_COMPONENT(T) { type.Field(...); }  — T derives from engine::Component.
#define ENGINE_REGISTER_COMPONENT(T) ENGINE_REGISTER_TYPE_(T, RegisterComponent)

// ENGINE_REGISTER_RECORD(T) { type.Field(...); }  — a plain struct used as a field value.
#define ENGINE_REGISTER_RECORD(T) ENGINE_REGISTER_TYPE_(T, RegisterRecord)

// ENGINE_REGISTER_ENUM(E, {"None", E::None}, {"Up", E::Up}, ...);  — read by name.
#define ENGINE_REGISTER_ENUM(E, ...)                                                                 \
  namespace {                                                                                        \
  [[maybe_unused]] const bool ENGINE_REGISTRY_CAT(engineRegisteredEnum_, __COUNTER__) =              \
      ::engine::TypeRegistry::Instance().RegisterEnum<E>(#E, false, {__VA_ARGS__});                  \
  }                                                                                                  \
  static_assert(true, "")

// ENGINE_REGISTER_FLAGS(E, {"None", E::None}, {"Point01", E::Point01}, ...);  — a name, a list of
// names ORed together, or an integer.
#define ENGINE_REGISTER_FLAGS(E, ...)                                                                \
  namespace {                                                                                        \
  [[maybe_unused]] const bool ENGINE_REGISTRY_CAT(engineRegisteredEnum_, __COUNTER__) =              \
      ::engine::TypeRegistry::Instance().RegisterEnum<E>(#E, true, {__VA_ARGS__});                   \
  }                                                                                                  \
  static_assert(true, "")
