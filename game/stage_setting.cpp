/*
 * Holds one stage's tuning values, answers whether a data index exists and applies the stage's
 * time scale on Start.
 */
#include "game/stage_setting.h"

#include <string>

#include "engine/assets/registry.h"

namespace {

template <class List>
bool HasSlot(const List& list, int index) {
  // The sign is tested before the cast, so a negative index never reaches it. For a list of three,
  // 0 to 2 pass, while -1 and 3 fail.
  return index >= 0 && static_cast<size_t>(index) < list.size();
}

}  // namespace

bool StageSetting::ExistRateUpBoxDatas(int index) const { return HasSlot(rateUpBoxDatas, index); }

bool StageSetting::ExistCameraLineDatas(int index) const { return HasSlot(cameraLineDatas, index); }

void StageSetting::Start() { scene().time().timeScale = timeScale; }

ENGINE_REGISTER_COMPONENT(StageSetting) {
  type.Field("timeScale", &StageSetting::timeScale)
      .Field("rateUpBoxDatas", &StageSetting::rateUpBoxDatas)
      .Field("cameraLineDatas", &StageSetting::cameraLineDatas)
      .Field("tumbixBottleData", &StageSetting::tumbixBottleData)
      .Field("tumbixScoreDenom", &StageSetting::tumbixScoreDenom)
      .Field("rubyScoreDenom", &StageSetting::rubyScoreDenom)
      .Field("startTumbixNum", &StageSetting::startTumbixNum)
      // The squirt-out's rate divides by it.
      .Field("maxTumbixInBottle", &StageSetting::maxTumbixInBottle, [](int max) {
        // Gives an empty string for a usable value and a complaint otherwise: 0 yields "must be
        // above 0, got 0".
        return max > 0 ? std::string() : "must be above 0, got " + std::to_string(max);
      });
}
