/*
 * Keeps one table from section name to reader, created on first use so that static initialisers
 * can register in any order.
 */
#include "engine/assets/scene_section.h"

#include <cstdlib>
#include <map>

#include "engine/core/log.h"

namespace engine {
namespace {

// std::less<> lets FindSceneSection search by string_view without building a string.
std::map<std::string, SceneSectionReader, std::less<>>& Sections() {
  static std::map<std::string, SceneSectionReader, std::less<>> sections;
  return sections;
}

}  // namespace

bool RegisterSceneSection(std::string name, SceneSectionReader reader) {
  // "objects" is reserved for the scene's own object list.
  if (name == "objects" || !Sections().emplace(name, std::move(reader)).second) {
    log::Error("scene section \"{}\" is registered twice", name);
    std::abort();
  }
  return true;
}

const SceneSectionReader* FindSceneSection(std::string_view name) {
  auto it = Sections().find(name);
  return it != Sections().end() ? &it->second : nullptr;
}

}  // namespace engine
