/*
 * Turns JSON into components, records and enum values by looking up tables filled at registration.
 * AddComponent finds a type by its "type" name, creates the component and passes the JSON to
 * TypeInfo::ReadFields, which runs the stored reader of each field. ReadRegisteredRecord and
 * ReadRegisteredEnum start from a C++ type instead of a name. Lookups answer nullptr for something
 * unregistered and the JSON readers turn that into a ctx failure, while a duplicate registration
 * aborts.
 */
#include "engine/assets/registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/log.h"

namespace engine {

// The result points into fields_, so a later AddField may leave it dangling: finish registering
// before keeping one.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const FieldInfo& f : fields_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

void TypeInfo::AddField(std::string_view name, std::function<void(const Json&, void*, LoadContext&)> read) {
  if (FindField(name) != nullptr) {
    log::Error("{}: field \"{}\" is registered twice", name_, name);
    std::abort();
  }
  fields_.push_back({std::string(name), std::move(read)});
}

void TypeInfo::ReadFields(const Json& j, void* object, LoadContext& ctx, std::initializer_list<std::string_view> skip) const {
  // Puts the type's name into the error path around all of its fields.
  LoadContext::FieldScope inType(ctx, name_);
  if (!j.is_object()) ctx.FailExpected("an object", j);
  for (const auto& [key, value] : j.items()) {
    // Skipped keys are passed over before the lookup, or they would be reported as unknown fields.
    if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
    const FieldInfo* field = FindField(key);
    ctx.Recover([&, &key = key, &value = value] {
      LoadContext::FieldScope inField(ctx, field != nullptr ? std::string_view(field->name) : std::string_view(key));
      // Fail must not return here, because the next line dereferences field.
      if (field == nullptr) ctx.Fail("unknown field");
      field->read(value, object, ctx);
    });
  }
}

// A linear search in registration order, so the first entry wins if a name is listed twice.
const int64_t* EnumInfo::Find(std::string_view valueName) const {
  for (const auto& [name, value] : values) {
    if (name == valueName) return &value;
  }
  return nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
  // Built on the first call, so static initialisers in different .cpp files can register in
  // whatever order they run.
  static TypeRegistry registry;
  return registry;
}

std::string_view TypeRegistry::StripNamespace(std::string_view name) {
  // Cuts after the last "::": in "game::ui::Panel" it is found at 8, and the name starts at 10,
  // "Panel". A name without one is returned whole. The result is a view into the argument.
  size_t colon = name.rfind("::");
  return colon == std::string_view::npos ? name : name.substr(colon + 2);
}

// A C++ type may be registered once, as a component or as a record. Names have to be unique among
// components only, since records are found by type and never by name.
TypeInfo& TypeRegistry::Add(std::string_view qualifiedName, std::type_index type, bool component) {
  std::string name(StripNamespace(qualifiedName));
  if (byType_.contains(type) || (component && components_.contains(name))) {
    // Two registrations of one name would make files mean different things per build.
    log::Error("type {} is registered twice", name);
    std::abort();
  }
  // Each TypeInfo has its own allocation, so the pointers in both maps and the returned reference
  // survive when types_ grows.
  types_.push_back(std::make_unique<TypeInfo>(name, type));
  TypeInfo& info = *types_.back();
  byType_.emplace(type, &info);
  if (component) components_.emplace(name, &info);
  return info;
}

void TypeRegistry::AddEnum(std::type_index type, EnumInfo info) {
  if (enums_.contains(type)) {
    log::Error("enum {} is registered twice", info.name);
    std::abort();
  }
  enums_.emplace(type, std::move(info));
}

const TypeInfo* TypeRegistry::FindComponent(std::string_view name) const {
  // The map is keyed by std::string without a transparent hash, so the lookup needs a real string.
  auto it = components_.find(std::string(name));
  return it != components_.end() ? it->second : nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it != byType_.end() ? it->second : nullptr;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it != enums_.end() ? &it->second : nullptr;
}

std::vector<std::string> TypeRegistry::ComponentNames() const {
  std::vector<std::string> names;
  names.reserve(components_.size());
  for (const auto& [name, info] : components_) names.push_back(name);
  // The map's order is unspecified; sorting makes the list the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

// The type name is settled before AddTo runs, so a missing or unknown type leaves the object
// without a new component. "enabled" is applied before the fields are read.
ComponentInstance TypeRegistry::AddComponent(GameObject& object, const Json& j, LoadContext& ctx) const {
  if (!j.is_object()) ctx.FailExpected("a component object", j);
  auto typeName = j.find("type");
  if (typeName == j.end() || !typeName->is_string()) ctx.Fail("a component needs a \"type\" name");
  const TypeInfo* info = FindComponent(typeName->get_ref<const std::string&>());
  if (info == nullptr) ctx.Fail("unknown component type \"" + typeName->get<std::string>() + "\"");
  bool enabled = true;
  if (auto e = j.find("enabled"); e != j.end()) {
    LoadContext::FieldScope inEnabled(ctx, "enabled");
    FieldCodec<bool>::Read(*e, enabled, ctx);
  }
  ComponentInstance added = info->AddTo(object);
  added.component.SetEnabled(enabled);
  // Both names were consumed above and are not registered fields.
  info->ReadFields(j, added.object, ctx, {"type", "enabled"});
  return added;
}

namespace detail {

void ReadRegisteredRecord(std::type_index type, void* out, const Json& j, LoadContext& ctx) {
  const TypeInfo* info = TypeRegistry::Instance().Find(type);
  // Find also returns components, which cannot be read in place as a field value, so they are
  // refused like unregistered types.
  if (info == nullptr || info->isComponent()) ctx.Fail("the field's type " + RegisteredNameOf(type) + " is not a registered record");
  if (!j.is_object()) ctx.FailExpected("an object of " + info->name(), j);
  // Nested record fields read as "rateUpBoxDatas[1].rate", without the record's type name.
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* field = info->FindField(key);
    ctx.Recover([&, &key = key, &value = value] {
      LoadContext::FieldScope inField(ctx, field != nullptr ? std::string_view(field->name) : std::string_view(key));
      if (field == nullptr) ctx.Fail("unknown field of " + info->name());
      field->read(value, out, ctx);
    });
  }
}

int64_t ReadRegisteredEnum(std::type_index type, const Json& j, LoadContext& ctx) {
  const EnumInfo* info = TypeRegistry::Instance().FindEnum(type);
  if (info == nullptr) ctx.Fail("the field's enum type " + RegisteredNameOf(type) + " is not registered");
  // Shared by the single-name and list forms. A failure lists every registered name, to show what
  // the file may say.
  auto byName = [&](const Json& name) -> int64_t {
    if (const int64_t* value = info->Find(name.get_ref<const std::string&>())) return *value;
    std::string known;
    for (const auto& [n, v] : info->values) known += (known.empty() ? "" : ", ") + n;
    ctx.Fail("\"" + name.get<std::string>() + "\" is not a " + info->name + " (one of " + known + ")");
  };
  if (j.is_string()) return byName(j);
  // For flags, an integer is taken as the finished bit set, with no name lookup.
  if (info->flags && j.is_number_integer()) return j.get<int64_t>();
  if (info->flags && j.is_array()) {
    // Names are ORed together: entries worth 1 and 4 give 5, and an empty list gives 0.
    int64_t bits = 0;
    for (size_t i = 0; i < j.size(); ++i) {
      // Adds the index to the error path, so a bad name in a list can be located.
      LoadContext::FieldScope at(ctx, i);
      if (!j[i].is_string()) ctx.FailExpected("a name of " + info->name, j[i]);
      bits |= byName(j[i]);
    }
    return bits;
  }
  ctx.FailExpected(info->flags ? "a " + info->name + " name, a list of names or an integer" : "a " + info->name + " name", j);
}

// Prefers the registered name of a type, then of an enum, and falls back to the C++ name without
// its namespace, so messages can name unregistered types too.
std::string RegisteredNameOf(std::type_index type) {
  if (const TypeInfo* info = TypeRegistry::Instance().Find(type)) return info->name();
  if (const EnumInfo* info = TypeRegistry::Instance().FindEnum(type)) return info->name;
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free. The returned string is copied from
  // it before demangled is destroyed.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return std::string(TypeRegistry::StripNamespace(status == 0 ? demangled.get() : type.name()));
}

}  // namespace detail
}  // namespace engine
