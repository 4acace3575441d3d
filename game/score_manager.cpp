#include "game/score_manager.h"

#include "engine/assets/registry.h"

void ScoreManager::Initialize() {
  tumbixScore_ = 0;
  tumbixDenom_ = 0;
  rubyScore_ = 0;
  rubyDenom_ = 0;
}

// Every counter is run-time state; the scene only places the component.
ENGINE_REGISTER_COMPONENT(ScoreManager) {}
