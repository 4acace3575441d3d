#include "ui/world_rank_list_controller.h"

#include "engine/assets/registry.h"
#include "base/game_environment.h"
#include "save/encrypted_prefs.h"
#include "save/saved_entry.h"

void WorldRankListController::Start() {
  EncryptedPrefs::SetKey(GameEnvironment::Current().preferenceKey);
  const float saved = ReadSavedFloat("contentPositionY", 0.0f);
  contentPositionY_ = saved > 0.0f ? saved : contentBasePositionY;
}

ENGINE_REGISTER_COMPONENT(WorldRankListController) {}
