/*
 * Deals flag pictures to list rows by index and registers the ranking records and the flag
 * component with their field names.
 */
#include "ui/ranking_data.h"

#include "engine/assets/registry.h"

engine::SpriteRef FlagDataList::FlagForRow(size_t index) const {
  // Guards the modulo below against a division by zero. With 3 flags, row 4 gets flag 1.
  if (flagDatas.empty()) return nullptr;
  return flagDatas[index % flagDatas.size()].flagImg;
}

ENGINE_REGISTER_RECORD(RankingData) {
  type.Field("rankName", &RankingData::rankName).Field("rankFlagNo", &RankingData::rankFlagNo);
}
ENGINE_REGISTER_RECORD(RankingDataScriptable) { type.Field("RankingDataList", &RankingDataScriptable::RankingDataList); }
ENGINE_REGISTER_RECORD(FlagData) { type.Field("flagImg", &FlagData::flagImg); }
ENGINE_REGISTER_COMPONENT(FlagDataList) { type.Field("flagDatas", &FlagDataList::flagDatas); }
