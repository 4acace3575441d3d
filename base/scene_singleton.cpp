/*
 * Demangles a type's name and keeps what follows the last "::", so "game::StageSetting" becomes
 * "StageSetting".
 */
#include "base/scene_singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string SingletonTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns malloc memory, hence std::free.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 ? demangled.get() : type.name();
  size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}
