/*
 * Holds one process-wide copy of the environment and attaches or detaches the encrypted
 * preferences along with it; Current throws until Install has run.
 */
#include "base/game_environment.h"

#include <optional>
#include <stdexcept>

#include "save/encrypted_prefs.h"

namespace {

// Built on first use, so it does not depend on the order of static initialisation.
std::optional<GameEnvironment>& Installed() {
  static std::optional<GameEnvironment> environment;
  return environment;
}

}  // namespace

void GameEnvironment::Install(const GameEnvironment& environment) {
  Installed() = environment;
  EncryptedPrefs::Attach(environment.prefs, environment.preferenceDefaultKey);
}

void GameEnvironment::Uninstall() {
  Installed().reset();
  EncryptedPrefs::Detach();
}

const GameEnvironment& GameEnvironment::Current() {
  if (!Installed()) throw std::logic_error("the game environment is not installed");
  return *Installed();
}

bool GameEnvironment::installed() { return Installed().has_value(); }
