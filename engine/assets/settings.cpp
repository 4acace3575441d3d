/*
 * Fills BuildSettings from a JSON document and the environment, driven by the kRules table.
 * FromJson walks the rules in order, takes each value from the environment or else from the
 * document, checks its form and throws AssetError at the first problem. Load only supplies the
 * "settings" asset and its display name.
 */
#include "engine/assets/settings.h"

#include <cstdlib>

#include "engine/assets/assets.h"

namespace engine {
namespace {

// Plain ranges rather than isalpha, whose answer depends on the locale.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsCapitalOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// One setting: where its value comes from, what form it must have and which member receives it. A
// new setting needs a member and a row in kRules.
struct Rule {
  const char* name;      // in settings.json
  const char* variable;  // the environment override
  size_t length;
  bool (*allowed)(char);
  const char* form;  // for messages
  std::string BuildSettings::*member;
};

const Rule kRules[] = {
    {"preferenceKey", "TUMBIX_PREFS_KEY", 16, IsAsciiLetter, "16 ASCII letters", &BuildSettings::preferenceKey},
    {"preferenceDefaultKey", "TUMBIX_PREFS_DEFAULT_KEY", 8, IsLowerLetter, "8 lower-case ASCII letters",
     &BuildSettings::preferenceDefaultKey},
    {"attributionApiKey", "TUMBIX_ATTRIBUTION_KEY", 32, IsCapitalOrDigit, "32 capital letters and digits",
     &BuildSettings::attributionApiKey},
};

// The length must match exactly and each character must pass, so 15 or 17 letters fail a rule of
// 16.
bool HasForm(const std::string& value, const Rule& rule) {
  if (value.size() != rule.length) return false;
  for (char c : value) {
    if (!rule.allowed(c)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> BuildSettings::ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so the document's value is used.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

BuildSettings BuildSettings::FromJson(const Json& document, const std::string& file, const Environment& environment) {
  // Messages never include a value: a wrong one may still be a real key.
  if (!document.is_object()) throw AssetError(file + ": the settings must be a JSON object");
  BuildSettings settings;
  for (const Rule& rule : kRules) {
    std::string& value = settings.*rule.member;
    // The environment wins over the document. A malformed variable throws instead of falling back,
    // so a mistyped override does not go unnoticed.
    if (std::optional<std::string> fromEnvironment = environment(rule.variable)) {
      value = std::move(*fromEnvironment);
      if (!HasForm(value, rule)) {
        throw AssetError(std::string(rule.variable) + ": " + rule.name + " must be " + rule.form);
      }
      continue;
    }
    auto it = document.find(rule.name);
    if (it == document.end()) {
      throw AssetError(file + ": " + rule.name + ": missing (set it there or in " + rule.variable + ")");
    }
    // The type test comes first because get<std::string>() throws its own error on other JSON
    // types.
    if (!it->is_string() || !HasForm(value = it->get<std::string>(), rule)) {
      throw AssetError(file + ": " + rule.name + ": must be a string of " + rule.form);
    }
  }
  return settings;
}

BuildSettings BuildSettings::Load(Assets& assets, const Environment& environment) {
  return FromJson(assets.LoadJson("settings"), assets.DisplayName("settings"), environment);
}

}  // namespace engine
