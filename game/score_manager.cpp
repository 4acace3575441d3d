#include "game/score_manager.h"

void ScoreManager::Initialize() {
  tumbixScore_ = 0;
  tumbixDenom_ = 0;
  rubyScore_ = 0;
  rubyDenom_ = 0;
}
